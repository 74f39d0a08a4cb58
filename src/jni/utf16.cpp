#include "jni/utf16.h"

namespace jni {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// The code point that starts at text[i], advancing i past it; kReplacement for a malformed,
// overlong or surrogate sequence, which is skipped one byte at a time.
char32_t decode(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length = 0;
  char32_t code = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07, least = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  if (i + length > text.size()) {
    ++i;
    return kReplacement;
  }
  for (std::size_t k = 1; k < length; ++k) {
    const auto c = static_cast<unsigned char>(text[i + k]);
    if (!isContinuation(c)) {
      ++i;
      return kReplacement;
    }
    code = (code << 6) | (c & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += length;
  return code;
}

// Writes `code` at `out`, answering the end of what was written.
char* encode(char32_t code, char* out) {
  if (code < 0x80) {
    *out++ = static_cast<char>(code);
  } else if (code < 0x800) {
    *out++ = static_cast<char>(0xC0 | (code >> 6));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (code >> 12));
    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (code >> 18));
    *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

bool isHigh(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool isLow(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

std::u16string utf16FromUtf8(std::string_view text) {
  // Never more units than bytes; written in place, since texts cross on every call.
  std::u16string out(text.size(), u'\0');
  char16_t* end = out.data();
  for (std::size_t i = 0; i < text.size();) {
    const char32_t code = decode(text, i);
    if (code < 0x10000) {
      *end++ = static_cast<char16_t>(code);
    } else {
      const char32_t rest = code - 0x10000;
      *end++ = static_cast<char16_t>(0xD800 + (rest >> 10));
      *end++ = static_cast<char16_t>(0xDC00 + (rest & 0x3FF));
    }
  }
  out.resize(static_cast<std::size_t>(end - out.data()));
  return out;
}

std::string utf8FromUtf16(std::u16string_view text) {
  // At most three bytes per unit (a pair of units makes four).
  std::string out(text.size() * 3, '\0');
  char* end = out.data();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < 0x80) {
      *end++ = static_cast<char>(c);
    } else if (isHigh(c) && i + 1 < text.size() && isLow(text[i + 1])) {
      end = encode(0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00),
                   end);
      ++i;
    } else {
      end = encode(isHigh(c) || isLow(c) ? kReplacement : c, end);
    }
  }
  out.resize(static_cast<std::size_t>(end - out.data()));
  return out;
}

}  // namespace jni
