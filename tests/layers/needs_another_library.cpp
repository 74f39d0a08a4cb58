// An empty library that needs the desktop's library of the logic: what the device library's check
// must refuse (tests/layers/CMakeLists.txt).
