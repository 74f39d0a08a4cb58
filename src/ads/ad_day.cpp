// The day of the month from the time service's answer, and the day's ad units.
#include <string>
#include <string_view>

#include "ads/all_ads.h"

namespace ads {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The byte length of the character that starts at `at` in UTF-8 text: a whole sequence, or the
// longest start of one that is malformed, which a text decoder reads as one replacement
// character.
std::size_t characterLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t continuations = 0;
  unsigned char low = 0x80;  // the range of the first continuation byte
  unsigned char high = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    continuations = 1;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    continuations = 2;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    continuations = 3;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  }
  std::size_t length = 1;
  for (; length <= continuations && at + length < text.size(); ++length) {
    const unsigned char c = byte(at + length);
    if (c < low || c > high) break;
    low = 0x80;
    high = 0xbf;
  }
  return length;
}

}  // namespace

int dayUnitIndex(int dayOfMonth) {
  const long long remainder = (static_cast<long long>(dayOfMonth) - 1) % 6;
  return static_cast<int>(remainder < 0 ? remainder + 6 : remainder);
}

bool parseServiceDay(const std::string& answer, int& day) {
  // Characters, not bytes, are counted: a separator may be any character.
  std::size_t from = 0;
  for (int i = 0; i < 8 && from < answer.size(); ++i)
    from += characterLength(answer, from);
  if (from >= answer.size()) return false;
  std::size_t to = from + characterLength(answer, from);
  if (to >= answer.size()) return false;
  to += characterLength(answer, to);
  std::string_view digits(answer.data() + from, to - from);
  while (!digits.empty() && isBlank(digits.front()))
    digits.remove_prefix(1);
  while (!digits.empty() && isBlank(digits.back()))
    digits.remove_suffix(1);
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return false;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  day = negative ? -value : value;
  return true;
}

}  // namespace ads
