#!/usr/bin/env bash
# scripts/check-family-names.sh on a tiny tree made here: which sites it lets stand, which it names,
# and that the allow-list counts each site once and fails on a line whose site has gone.
set -uo pipefail

CHECK="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-family-names.sh"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0

# A tree with every kind of site the check must let stand.
make_tree() {
  rm -rf "$WORK/tree" && mkdir -p "$WORK/tree" && cd "$WORK/tree" || exit 1
  mkdir -p engine/core engine/devices/k37 engine/devices/rz8 engine/devices/common ui/panels/rz8 ui/toolkit \
    app tools/devsim/families/k37 tests/net
  # A family's own folders include its headers; the panel folder includes its engine's.
  printf '#include "devices/k37/K37Device.h"\n' >engine/devices/k37/K37Device.cpp
  printf '#include "devices/rz8/RZ8Device.h"\n#include "ui/panels/rz8/RZ8Panel.h"\n' >ui/panels/rz8/RZ8Panel.cpp
  printf '#include "families/k37/K37Handler.h"\n' >tools/devsim/families/k37/K37Handler.cpp
  # app/ lists the families; tests are not looked at.
  printf '#include "devices/k37/K37Family.h"\n#include "ui/panels/rz8/RZ8PanelFamily.h"\n' >app/Families.cpp
  printf '#include "devices/rz8/RZ8Device.h"\n' >tests/net/RZ8NetTest.cpp
  # Comments, the peer (the core's own) and the count are no family names.
  cat >engine/core/Discovery.cpp <<'SRC'
#include "core/Discovery.h"
// DEVICE_FAMILY_RZ8 devices answer late; #include "devices/rz8/RZ8Device.h" for an example
/* dynamic_cast<IRZ8Services*> is not used here */
bool bIsPeer(int f) { return f == DEVICE_FAMILY_PEER || f >= DEVICE_FAMILY_COUNT; }
SRC
  : >"$WORK/allow"
}

# expect NAME STATUS [TEXT...]: the check's exit status, and each text in its output.
expect() {
  local name=$1 want=$2
  shift 2
  local out rc
  out=$(bash "$CHECK" "$WORK/tree" "$WORK/allow" 2>&1)
  rc=$?
  if [ "$rc" -ne "$want" ]; then
    echo "FAIL $name: exit $rc, expected $want"$'\n'"$out"
    failures=$((failures + 1))
    return
  fi
  local t
  for t in "$@"; do
    if ! grep -qF -- "$t" <<<"$out"; then
      echo "FAIL $name: no '$t' in"$'\n'"$out"
      failures=$((failures + 1))
      return
    fi
  done
  echo "ok   $name"
}

make_tree
expect "a clean tree passes" 0 "0 sites in the allow-list"

# Rule 2, one kind a case: each is named with its file and line.
cases=(
  "ui/toolkit/Button.cpp|int a;\nbool b(CDevice& d) { return d.ulGetDeviceFamily() == DEVICE_FAMILY_RZ8; }|ui/toolkit/Button.cpp:2: ui/toolkit/Button.cpp | DEVICE_FAMILY_RZ8"
  "engine/core/Links.cpp|auto* p = dynamic_cast<IK37Panel*>(pcPanel);|engine/core/Links.cpp:1: engine/core/Links.cpp | dynamic_cast<IK37Panel*>"
  "engine/devices/common/Base.cpp|auto* p = static_cast<const CRZ6Device *>(d);|engine/devices/common/Base.cpp:1: engine/devices/common/Base.cpp | static_cast<const CRZ6Device*>"
  "ui/toolkit/Gain.cpp|#include \"core/RZ8DeviceServices.h\"|ui/toolkit/Gain.cpp:1: ui/toolkit/Gain.cpp | #include \"core/RZ8DeviceServices.h\""
  "ui/toolkit/Tree.cpp|#include \"ui/panels/rz8/RZ8Rows.h\"|ui/toolkit/Tree.cpp:1: ui/toolkit/Tree.cpp | #include \"ui/panels/rz8/RZ8Rows.h\""
  "engine/core/TQN29Slots.h|#pragma once|engine/core/TQN29Slots.h: engine/core/TQN29Slots.h | file"
)
for c in "${cases[@]}"; do
  IFS='|' read -r path text want <<<"$c"
  make_tree
  mkdir -p "$(dirname "$path")"
  printf '%b\n' "$text" >"$path"
  expect "shared room: $path" 1 "$want"
done

# Rule 1: a family header included by another family, or by the emulator's shared code.
make_tree
printf '#include "devices/rz8/RZ8Constants.h"\n' >engine/devices/k37/K37Copy.cpp
expect "another family's header" 1 'engine/devices/k37/K37Copy.cpp:1: engine/devices/k37/K37Copy.cpp | #include "devices/rz8/RZ8Constants.h"'
make_tree
printf '#include <cstdio>\n#include "families/k37/K37Handler.h"\n' >tools/devsim/main.cpp
expect "the emulator's main program" 1 'tools/devsim/main.cpp:2: tools/devsim/main.cpp | #include "families/k37/K37Handler.h"'

# The allow-list: a listed site passes, a second one in the same file does not, a line without its
# site fails.
make_tree
printf 'bool b(int f) { return f == DEVICE_FAMILY_RZ8; }\n' >ui/toolkit/Button.cpp
printf '# reasons\n\nui/toolkit/Button.cpp | DEVICE_FAMILY_RZ8 | RZ8 undo: a panel hook\n' >"$WORK/allow"
expect "a listed site" 0 "1 sites in the allow-list"
printf 'bool c(int f) { return f != DEVICE_FAMILY_RZ8; }\n' >>ui/toolkit/Button.cpp
expect "a second site of a listed pattern" 1 "ui/toolkit/Button.cpp:2: ui/toolkit/Button.cpp | DEVICE_FAMILY_RZ8"
make_tree
printf 'ui/toolkit/Button.cpp | DEVICE_FAMILY_RZ8 | RZ8 undo: a panel hook\n' >"$WORK/allow"
expect "a line whose site has gone" 1 "whose site has gone" "ui/toolkit/Button.cpp | DEVICE_FAMILY_RZ8"

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
