#pragma once

#include <SDL.h>

namespace previewtest {

// Puts the events of a user's input into SDL's queue, as the window would receive them.

// A left click (press and release) at window coordinates.
inline void pushClick(float x, float y) {
  for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(x);
    e.button.y = static_cast<Sint32>(y);
    SDL_PushEvent(&e);
  }
}

// The pointer moved to window coordinates.
inline void pushMotion(float x, float y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = static_cast<Sint32>(x);
  e.motion.y = static_cast<Sint32>(y);
  SDL_PushEvent(&e);
}

// A key pressed and released.
inline void pushKey(SDL_Keycode key, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
  for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = scancode;
    SDL_PushEvent(&e);
  }
}

// The window gaining or losing the focus (SDL_WINDOWEVENT_FOCUS_GAINED or _LOST).
inline void pushFocus(Uint8 change) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = change;
  SDL_PushEvent(&e);
}

}  // namespace previewtest
