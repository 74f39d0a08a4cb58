#pragma once

#include <string>

namespace cli {

// "companion VERSION (commit COMMIT)", as `companion --version` prints it: the commit is the one
// checked out when the build was configured, "unknown" when git could not tell. Both come from one
// small generated file, so that a new commit recompiles that file alone.
std::string versionText();

}  // namespace cli
