# The 64-bit phones' CPU (arm64-v8a) with Debian's cross compiler; the tests run under qemu.
set(companion_target_triplet aarch64-linux-gnu)
set(companion_target_processor aarch64)
set(companion_target_emulator qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
