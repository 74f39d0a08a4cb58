#!/usr/bin/env bash
# Installs the Debian packages that building and testing the project need, when any is missing.
# Usage: scripts/install-deps.sh [PRESET]. Every preset gets the desktop's packages; arm64 and
# armv7 (the phone's CPUs) also get the cross compiler, the emulator that runs the tests, and the
# target's own builds of the libraries the tests link.
set -euo pipefail
preset="${1:-default}"

packages=(
  cmake ninja-build g++ clang pkg-config clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libtomlplusplus-dev libcli11-dev
  libcurl4-openssl-dev libcpp-httplib-dev libssl-dev openssl
  libsdl2-dev libpng-dev zlib1g-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libstb-dev
  xvfb xauth ccache valgrind
  openjdk-17-jdk-headless android-liblog-dev
  clang libclang-rt-14-dev
)

# Header-only libraries (nlohmann-json3-dev) and JNI's header serve every CPU. A compiled library
# the target links comes from Debian's build of it for that CPU (multiarch: PACKAGE:ARCH installs
# beside the desktop's, in /usr/lib/TRIPLET).
case "$preset" in
  arm64) arch=arm64 triplet=aarch64-linux-gnu ;;
  armv7) arch=armhf triplet=arm-linux-gnueabihf ;;
  *) arch="" ;;
esac
if [ -n "$arch" ]; then
  packages+=(
    "g++-$triplet" binutils-"$triplet" qemu-user
    # The C and C++ runtimes the emulator runs the tests on (cmake/toolchains/debian-cross.cmake).
    "libc6:$arch" "libstdc++6:$arch"
    # The tests' framework, and the settings reader's toml++ (the configuration's tests).
    "libgtest-dev:$arch" "libgmock-dev:$arch" "libtomlplusplus-dev:$arch"
    # The renderer's graphics API, which the device library links (the tests draw nothing).
    "libegl-dev:$arch" "libgles-dev:$arch"
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
if [ -n "$arch" ] && ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
  echo "adding the $arch architecture to dpkg" >&2
  "${sudo_cmd[@]}" dpkg --add-architecture "$arch"
fi
echo "installing: ${missing[*]}" >&2
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
