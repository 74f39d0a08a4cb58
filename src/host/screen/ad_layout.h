#pragma once

#include "screen/layout.h"

namespace host {

// Where a displayed full-screen ad's close control sits on a screen of the given size.
screen::ScreenRect adCloseRect(int screenWidth, int screenHeight);

}  // namespace host
