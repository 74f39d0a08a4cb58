#!/usr/bin/env bash
# Usage: check_device_library.sh LIBRARY
# Fails when the library loads anything but the C and C++ runtimes (or a sanitizer's runtime) and
# the graphics API (EGL and OpenGL ES, with the dispatch library that the desktop's EGL brings),
# naming each library that it should not load or that cannot be found.
set -uo pipefail
library="$1"
if ! listing=$(ldd "$library" 2>&1); then
  echo "ldd failed on $library:"
  echo "$listing"
  exit 1
fi
allowed='^(linux-vdso|linux-gate|ld-linux[-a-z0-9_]*|libc|libm|libstdc\+\+|libgcc_s|libasan|libubsan|libtsan|libEGL|libGLESv2|libGLESv3|libGLdispatch)\.so'
status=0
while read -r name rest; do
  [ -n "$name" ] || continue
  base=$(basename "$name")
  if [[ ! $base =~ $allowed ]]; then
    echo "the device library loads $base ($name $rest), which is not a C or C++ runtime"
    status=1
  elif [[ $rest == *"not found"* ]]; then
    echo "the device library needs $base, which is not found"
    status=1
  fi
done <<<"$listing"
if [ $status = 0 ]; then
  echo "the device library loads only the runtimes:"
fi
echo "$listing"
exit $status
