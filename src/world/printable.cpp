/*
 * Rewrites outside text so that control characters and broken UTF-8 come out as visible escapes.
 * Printable ASCII is copied; bytes from 0x80 up go through sequenceLength(), which accepts a whole
 * sequence or answers 0; the remaining control bytes get a short or a hexadecimal escape.
 */
#include "world/printable.h"

#include <cstdio>

namespace cli {

namespace {

// The length of the UTF-8 sequence of a code point at `at`, or 0 when none starts there.
std::size_t sequenceLength(std::string_view text, std::size_t at, char32_t& codePoint) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t lowest = 0;
  // 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 would go past 0x10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, codePoint = lead & 0x1F, lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, codePoint = lead & 0x0F, lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, codePoint = lead & 0x07, lowest = 0x10000;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC builds 0x2, then 0x82, then 0x20AC.
    codePoint = (codePoint << 6) | (byte(i) & 0x3F);
  }
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  // Catches the overlong forms that the lead byte alone does not show: E0 80 80 decodes to 0,
  // below 0x800.
  if (codePoint < lowest || codePoint > 0x10FFFF || surrogate) return 0;
  return length;
}

void appendEscape(std::string& out, const char* format, unsigned value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, format, value);
  out += buffer;
}

}  // namespace

std::string printable(std::string_view text, LineBreaks lineBreaks) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    if (c >= 0x80) {
      char32_t codePoint = 0;
      const std::size_t length = sequenceLength(text, i, codePoint);
      if (length == 0) {
        // Only the one byte is consumed, so a valid character right after it is still recognised.
        appendEscape(out, "\\x%02x", c);
        ++i;
      } else if (codePoint < 0xA0) {
        appendEscape(out, "\\u%04x", static_cast<unsigned>(codePoint));
        i += length;
      } else {
        out.append(text.substr(i, length));
        i += length;
      }
      continue;
    }
    ++i;
    if (c == '\n') {
      out += lineBreaks == LineBreaks::Keep ? "\n" : "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == 0x1B) {
      out += "\\e";
    } else {
      appendEscape(out, "\\x%02x", c);
    }
  }
  return out;
}

}  // namespace cli
