// The implementations of the stb libraries, compiled once into the device library. Only what the
// renderer decodes is built: PNG pictures and TrueType fonts.
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include "render/stb.h"
