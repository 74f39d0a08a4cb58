#pragma once

#include <string>

#include "engine/expected.h"

namespace cli {

// Opens the module FILE_NAME in the folder of the running binary, and finds its SYMBOL; `what`
// names the module in the errors ("the renderer's module"). The module stays loaded until the
// process ends: what it made may outlive the call that made it.
engine::Expected<void*> moduleEntry(const std::string& fileName, const char* symbol,
                                    const std::string& what);

}  // namespace cli
