# The 32-bit phones' CPU (armeabi-v7a: ARMv7 with hardware floating point) with Debian's cross
# compiler; the tests run under qemu.
set(companion_target_triplet arm-linux-gnueabihf)
set(companion_target_processor armv7l)
set(companion_target_emulator qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
# GCC notes on every use of some standard containers that their argument passing changed in GCC
# 7.1 (-Wpsabi): it matters only when linking code built by an older GCC, which nothing here is.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
