#pragma once

#include <SDL.h>

namespace preview {

// Blends `color` over the pixels of an ARGB8888 surface inside `area` (cut to the surface), as
// SDL's blend mode does: each channel becomes (src * a + dst * (255 - a)) / 255, alpha
// a + dst alpha * (255 - a) / 255.
void blendFill(SDL_Surface& surface, const SDL_Rect& area, SDL_Color color);

}  // namespace preview
