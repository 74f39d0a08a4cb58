#pragma once

#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/ui.h"

namespace cli {

// A field's plain values as the trace and the listings write them: texts quoted, numbers in the
// shortest form, colours as quoted HTML texts, points and lists in brackets. A visitor of field
// values derives from it and adds the kinds it writes its own way (references, bindings).
struct PlainValueText {
  std::string operator()(const std::string& text) const;
  std::string operator()(long long number) const;
  std::string operator()(double number) const;
  std::string operator()(bool flag) const;
  std::string operator()(const engine::Color& color) const;
  std::string operator()(const engine::Vec2& point) const;
  std::string operator()(const engine::TextList& texts) const;
};

// "[a,b,c]".
std::string bracketedList(const std::vector<std::string>& items);

}  // namespace cli
