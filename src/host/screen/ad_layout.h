#pragma once

#include "host/screen/layout.h"

namespace host {

// Where a displayed full-screen ad's close control sits on a screen of the given size.
ScreenRect adCloseRect(int screenWidth, int screenHeight);

}  // namespace host
