#pragma once

#include <string>
#include <string_view>

namespace jni {

// Java strings are UTF-16; the app's texts are UTF-8. JNI's own "UTF" functions speak modified
// UTF-8 (a NUL as two bytes, a character outside the basic plane as two three-byte surrogates),
// which garbles emoji and embedded NULs both ways, so the bridge converts through UTF-16 itself.
// What cannot be converted (a malformed byte sequence, a lone surrogate) becomes U+FFFD.
std::u16string utf16FromUtf8(std::string_view text);
std::string utf8FromUtf16(std::u16string_view text);

}  // namespace jni
