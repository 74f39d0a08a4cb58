/*
 * Writes plain field values as text for the trace: texts and colours quoted, numbers and flags
 * bare, points and lists in brackets.
 */
#include "world/value_text.h"

#include <cstdio>

#include "host/journal.h"

namespace cli {

namespace {

// %g keeps six significant digits and drops trailing zeros: 0.50 reads 0.5, and 1234567 reads
// 1.23457e+06.
std::string shortest(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}

}  // namespace

std::string PlainValueText::operator()(const std::string& text) const {
  return host::Journal::quote(text);
}
std::string PlainValueText::operator()(long long number) const {
  return std::to_string(number);
}
std::string PlainValueText::operator()(double number) const {
  return shortest(number);
}
std::string PlainValueText::operator()(bool flag) const {
  return flag ? "true" : "false";
}
std::string PlainValueText::operator()(const engine::Color& color) const {
  return host::Journal::quote(engine::toHtmlRgba(color));
}
std::string PlainValueText::operator()(const engine::Vec2& point) const {
  return "[" + shortest(point.x) + "," + shortest(point.y) + "]";
}
std::string PlainValueText::operator()(const engine::TextList& texts) const {
  // Each text is quoted before joining, so a comma inside one is not taken for a separator.
  std::vector<std::string> quoted;
  quoted.reserve(texts.size());
  for (const auto& s : texts)
    quoted.push_back(host::Journal::quote(s));
  return bracketedList(quoted);
}

// Items are joined as they are, so callers quote them first where needed; no items give [].
std::string bracketedList(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& item : items)
    out += (out.empty() ? "" : ",") + item;
  return "[" + out + "]";
}

}  // namespace cli
