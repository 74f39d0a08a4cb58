#!/usr/bin/env bash
# Usage: check_device_library.sh LIBRARY [READELF]
# Fails when the device library names a library it needs (NEEDED, read with readelf -d, which
# reads a library built for any CPU) that is not one of those below, naming each.
set -uo pipefail
library="$1"
readelf="${2:-readelf}"
if ! dynamic=$("$readelf" -d -W "$library" 2>&1); then
  echo "readelf failed on $library:"
  echo "$dynamic"
  exit 1
fi

allowed=(
  # On a phone (the Android NDK's libraries):
  'libc\.so' 'libm\.so' 'libdl\.so' # Bionic, Android's C library, its maths and its loader
  'libc\+\+_shared\.so'            # the NDK's C++ runtime (ANDROID_STL=c++_shared)
  'liblog\.so'                     # logcat, where the debug log goes
  'libEGL\.so' 'libGLESv3\.so'     # the renderer's surface and OpenGL ES 3
  'libandroid\.so'                 # the packed assets (AAssetManager) and the window
  # On the desktop, and a Linux build for a phone's CPU (glibc and GCC's runtimes):
  'libc\.so\.6' 'libm\.so\.6'                # the C library and its maths
  'ld-linux[-a-z0-9_.]*\.so\.[0-9]+'         # the loader, which a link may name
  'libstdc\+\+\.so\.6' 'libgcc_s\.so\.1'     # the C++ runtime and GCC's support library
  'libasan\.so\.[0-9]+' 'libubsan\.so\.[0-9]+' 'libtsan\.so\.[0-9]+' # a sanitized build's runtime
  'libEGL\.so\.1' 'libGLESv2\.so\.2'         # the renderer on Mesa, whose OpenGL ES 3 is libGLESv2
)
pattern="^($(IFS='|'; echo "${allowed[*]}"))\$"

status=0
needed=()
while read -r name; do
  needed+=("$name")
  if [[ ! $name =~ $pattern ]]; then
    echo "the device library needs $name, which is neither a runtime nor a system library the app may load"
    status=1
  fi
done < <(sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' <<<"$dynamic")

if [ ${#needed[@]} -eq 0 ]; then
  echo "no NEEDED entry in $library: not a shared library?"
  exit 1
fi
[ $status = 0 ] && echo "the device library needs only the runtimes and the phone's own libraries:"
printf '  %s\n' "${needed[@]}"
exit $status
