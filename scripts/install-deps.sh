#!/usr/bin/env bash
# Installs every Debian 12 package needed to build, run and test Vantor. Safe to run again.
#   scripts/install-deps.sh --look   also what it takes to drive the program in a virtual display
#                                    (Xvfb, xdotool, ImageMagick's screenshots): README, "Looking at it"
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
PKGS=(
  build-essential g++ cmake ninja-build ccache pkg-config git
  clang libclang-rt-14-dev clang-format lld
  libboost1.81-dev libboost-thread1.81-dev libboost-system1.81-dev
  libboost-date-time1.81-dev libboost-json1.81-dev
  qt6-base-dev qt6-svg-dev libgl-dev fonts-oxygen
  libssl-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
  iproute2 util-linux python3
  desktop-file-utils appstream shared-mime-info
)
if [ "${1:-}" = "--look" ]; then PKGS+=(xvfb xdotool imagemagick); fi
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
