#!/usr/bin/env bash
# Usage: check_device_exports.sh LIBRARY [READELF]
# Fails when the device library's dynamic symbol table defines a global or weak symbol other than
# its entry, JNI_OnLoad (and the _init and _fini of a link that adds them), naming each.
set -uo pipefail
library="$1"
readelf="${2:-readelf}"
if ! symbols=$("$readelf" --dyn-syms -W "$library" 2>&1); then
  echo "readelf failed on $library:"
  echo "$symbols"
  exit 1
fi

status=0
exported=()
# Num: Value Size Type Bind Vis Ndx Name
while read -r _ _ _ _ bind _ ndx name; do
  [[ $bind == GLOBAL || $bind == WEAK || $bind == UNIQUE ]] || continue
  [[ $ndx == UND ]] && continue
  name="${name%%@*}"
  exported+=("$name")
  case "$name" in
    JNI_OnLoad | _init | _fini) ;;
    *)
      echo "the device library exports $name, which is not its entry"
      status=1
      ;;
  esac
done < <(sed -n '/^ *[0-9][0-9]*:/p' <<<"$symbols")

if [ $status = 0 ]; then
  echo "the device library exports ${exported[*]:-nothing}"
fi
exit $status
