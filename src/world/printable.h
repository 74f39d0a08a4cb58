#pragma once

#include <string>
#include <string_view>

namespace cli {

// What becomes of the line breaks of a message: a message of several lines keeps its own, while
// a one-line message (a content problem, the error of a script's line) stays one line.
enum class LineBreaks { Escape, Keep };

// Outside text (from a script, a scene file, a file name, the command line) as a message shows
// it: each control byte (C0 and DEL, as "\e", "\r", "\t", "\n" or "\xNN"), each C1 control
// ("\u009b") and each byte that is not part of UTF-8 ("\xNN") is written as an escape, so that
// no terminal takes any of it for a command. Every message that echoes outside text passes
// through here on its way out.
std::string printable(std::string_view text, LineBreaks lineBreaks = LineBreaks::Escape);

}  // namespace cli
