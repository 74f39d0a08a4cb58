#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/expected.h"
#include "engine/runtime.h"

namespace cli {

// Finds the button a scenario's `tap TARGET [ARG]` means: an object path, the name of the
// operation a button is bound to (with ARG, the bound argument, when several share it), or the
// object's own name when one shown button has it. Among several matches a visible one wins.
// The reason when nothing matches (it then lists the shown controls) or when visible buttons
// bound with different arguments match and no ARG says which.
engine::Expected<engine::Object*> findTapTarget(const engine::Runtime& runtime,
                                                std::string_view target,
                                                const std::string* argument);

// What `inspect TARGET` shows, the details of its `ui` trace line: for an object path, the pairs
// that apply to the object's elements (see describeElement); for "Type.field", the field of the
// first loaded component of that type: what a reference refers to, as its path would show it,
// or "value=VALUE" for any other field (an unset reference: value=none). The reason when there
// is no such object, type, field or component.
engine::Expected<std::string> inspect(const engine::Runtime& runtime, std::string_view target);

// The details of a `ui` trace line: the pairs that apply to the object's elements.
std::string describeElement(const engine::Object& object);

}  // namespace cli
