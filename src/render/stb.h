#pragma once

// The stb libraries the renderer uses (Debian's libstb-dev, header-only), with their warnings off:
// they are not ours to fix. stb.cpp holds their implementations.
#pragma GCC system_header
#include <stb_image.h>
#include <stb_truetype.h>
