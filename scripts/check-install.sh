#!/usr/bin/env bash
# Checks the desktop files and an installed program (the gui phase of scripts/test.sh):
#   - desktop-file-validate on the desktop entry, appstreamcli on the AppStream metainfo, and the
#     MIME type compiled by update-mime-database (the system file's extension maps to it);
#   - cmake --install of a build folder into a temporary prefix, and the installed program started
#     offscreen with --quit-after-start from the prefix, with the source and build folders hidden
#     (a private mount namespace over them) so that it finds nothing there.
#
#   scripts/check-install.sh [BUILD_DIR] [JOBS]      default build/test, 2
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/test}
JOBS=${2:-2}
LINUX=packaging/linux
status=0
# A sanitizer build (build/test) reports Qt's own allocations at exit otherwise.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
fail() { echo "check-install: $*" >&2; status=1; }

desktop-file-validate "$LINUX/vantor.desktop" || fail "desktop entry does not validate"
appstreamcli validate --no-net "$LINUX/io.vantor.vantor.metainfo.xml" || fail "metainfo does not validate"

tmp=$(mktemp -d /tmp/vantor-install.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
cmake --build "$BUILD" -j "$JOBS" --target vantor >/dev/null || { echo "check-install: build failed" >&2; exit 1; }
cmake --install "$BUILD" --prefix "$tmp/prefix" >/dev/null || { echo "check-install: install failed" >&2; exit 1; }
for f in bin/vantor share/applications/vantor.desktop share/icons/hicolor/scalable/apps/vantor.svg \
  share/metainfo/io.vantor.vantor.metainfo.xml share/mime/packages/vantor.xml share/vantor/resources/images; do
  [ -e "$tmp/prefix/$f" ] || fail "not installed: $f"
done
desktop-file-validate "$tmp/prefix/share/applications/vantor.desktop" || fail "installed desktop entry does not validate"
update-mime-database "$tmp/prefix/share/mime" 2>/dev/null || fail "update-mime-database refused the MIME type"
grep -qx 'application/x-vantor-system:\*\.qvl' "$tmp/prefix/share/mime/globs" ||
  fail "the system file's extension is not mapped to its MIME type"

# Start from the prefix, in a folder of its own, with a home of its own.
mkdir -p "$tmp/home" "$tmp/run"
start=(env -C "$tmp/run" HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/.local/share"
  XDG_CONFIG_HOME="$tmp/home/.config" QT_QPA_PLATFORM=offscreen
  "$tmp/prefix/bin/vantor" --quit-after-start)
repo=$(pwd -P)
if unshare -m true 2>/dev/null; then
  # The tree (source and build folders) replaced by an empty folder for the program's run.
  unshare -m sh -c 'mount --make-rprivate / && mount -t tmpfs none "$1" && shift && exec "$@"' \
    sh "$repo" "${start[@]}" || fail "the installed program did not start and quit (tree hidden)"
else
  echo "check-install: no mount namespace (not root): the tree stays visible to the program"
  "${start[@]}" || fail "the installed program did not start and quit"
fi
[ $status -eq 0 ] && echo "check-install: ok"
exit $status
