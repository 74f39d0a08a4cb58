#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace cli {

// The bash completion of the command line that `app` defines, made from its own subcommands,
// options and arguments: what `companion completion bash` prints. A value completes by the type
// name its option shows in --help: DIR a folder, FILE a file, DEVICE a device profile, KIND the
// trace's kinds (a list separated by commas), SCENE the content's scenes (as `companion scenes`
// lists them when completing), SHELL the shells it knows, A|B one of the words; any other value
// completes to nothing.
std::string bashCompletion(const CLI::App& app);

}  // namespace cli
