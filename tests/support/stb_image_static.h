#pragma once

// stb_image's decoder (Debian's libstb-dev) compiled into the test that includes it, its
// functions local to that file and its warnings off: the renderer's own copy stays the renderer's.
#pragma GCC system_header
#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
