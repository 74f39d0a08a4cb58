# A Linux target built with Debian's cross compiler for it (g++-TRIPLET) and run under qemu-user.
# The including toolchain file sets companion_target_triplet, _processor and _emulator.
#
# No sysroot of its own: Debian's cross compiler finds the target's C and C++ runtimes under
# /usr/TRIPLET, the target's builds of other libraries (multiarch packages, PACKAGE:ARCH) in
# /usr/lib/TRIPLET, and headers that are the same for every CPU in /usr/include. CMake's searches
# take /usr/lib/TRIPLET where the desktop's take /usr/lib/x86_64-linux-gnu
# (CMAKE_LIBRARY_ARCHITECTURE), so they find the target's build of a library and never the
# desktop's; the programs they find (javac, qemu) are the build machine's, as they should be.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${companion_target_processor})
set(CMAKE_LIBRARY_ARCHITECTURE ${companion_target_triplet})
# The project is C++; C, should a dependency's CMake files enable it, is the target's too.
set(CMAKE_C_COMPILER ${companion_target_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${companion_target_triplet}-g++)
# Every binary built for the target that the build or the tests run (test discovery, ctest) runs
# through the emulator, on the target's runtimes of the multiarch packages (libc6:ARCH,
# libstdc++6:ARCH, which scripts/install-deps.sh installs with the target's libraries): its
# loader /lib/ld-linux-*.so and the libraries in /lib/TRIPLET and /usr/lib/TRIPLET. Not
# `-L /usr/TRIPLET`: that loader is the cross package's, of another build of the C library than
# the libc.so it then finds in /lib/TRIPLET, and with the two mixed the first thread a program
# starts spins forever in the C library.
set(CMAKE_CROSSCOMPILING_EMULATOR ${companion_target_emulator} -L /)
