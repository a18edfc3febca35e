#!/usr/bin/env bash
# Keeps device families out of the shared code (the test command's format phase runs it).
#
#   scripts/check-family-names.sh [ROOT [ALLOW_LIST]]
#
# Two rules, on the .cpp and .h files under ROOT (default: this tree):
#
# 1. A family's header (#include "devices/<family>/...", "ui/panels/<family>/...",
#    "panels/<family>/...", or the emulator's "families/<family>/...") is included only inside that
#    family's own folders (a path with devices/<family>/, panels/<family>/ or families/<family>/ in
#    it) and in app/, which lists the families. Looked at: engine/, ui/, platform/, tools/. The
#    test and benchmark programs drive families by name on purpose and are not looked at.
# 2. No family name in a shared room (engine/core, engine/model, engine/graphics, engine/foundation,
#    engine/devices/common, ui/toolkit, ui/panels/common, ui/system, ui/dialogs, ui/shell,
#    platform): no DEVICE_FAMILY_<family>, no cast to a family's type, no include of a family's
#    header or of a family-named header, no family-named file. DEVICE_FAMILY_PEER is not a family
#    name here: peers are the core's own (another copy of this program).
#
# A line that is only a comment is not looked at. Every site found must be in the allow-list
# (scripts/family-names.allow), one line per site, "path | pattern | reason"; a file with the same
# pattern twice has two lines. A site not in the list fails, and so does a line of the list whose
# site has gone (take the line out with the site), so the list only shrinks.
set -uo pipefail

SCRIPT_DIR=$(cd "$(dirname "$0")" && pwd)
ROOT=${1:-$SCRIPT_DIR/..}
ALLOW=${2:-$SCRIPT_DIR/family-names.allow}
cd "$ROOT" || exit 2
if [ ! -f "$ALLOW" ]; then
  echo "check-family-names: no allow-list at $ALLOW" >&2
  exit 2
fi

# Family names as the code spells them in types and files, and as folders.
NAMES='K37|RZ6|RZ7|RZ8|TQN29|J9|PXR|HB6'
FOLDERS='k37|rz6|rz7|rz8|tqn29|j9|remotes|peer'
SHARED_ROOMS=(engine/core engine/model engine/graphics engine/foundation engine/devices/common
  ui/toolkit ui/panels/common ui/system ui/dialogs ui/shell platform)
PRODUCT=(engine ui platform tools)

# The source files under the given folders that exist, one a line, sorted.
list_sources() {
  local d
  for d in "$@"; do
    [ -d "$d" ] && find "$d" -type f \( -name '*.cpp' -o -name '*.h' \)
  done | sed 's#^\./##' | LC_ALL=C sort
}

# grep -nE over files read from standard input, comment-only lines dropped: "path:line:text".
grep_code() {
  xargs -r grep -nHE -- "$1" | grep -vE '^[^:]+:[0-9]+:[[:space:]]*(//|/\*|\*)'
}

# Each site as "path | pattern" (for the comparison) with "path:line" after a tab (for the report).
sites() {
  # Rule 1: family headers outside their own folders and app/.
  list_sources "${PRODUCT[@]}" |
    grep_code "#include[[:space:]]+\"(ui/)?(devices|panels|families)/($FOLDERS)/" |
    awk -v folders="$FOLDERS" '
      {
        path = $0; sub(/:.*/, "", path)
        rest = substr($0, length(path) + 2); line = rest; sub(/:.*/, "", line)
        if (!match($0, /#include[[:space:]]+"[^"]+"/)) next
        inc = substr($0, RSTART, RLENGTH); sub(/^#include[[:space:]]+"/, "", inc); sub(/"$/, "", inc)
        family = inc; sub(/^(ui\/)?(devices|panels|families)\//, "", family); sub(/\/.*/, "", family)
        if (path ~ ("(^|/)(devices|panels|families)/" family "/")) next
        printf "%s | #include \"%s\"\t%s:%s\n", path, inc, path, line
      }'

  # Rule 2: family names in the shared rooms.
  local files
  files=$(list_sources "${SHARED_ROOMS[@]}")
  [ -n "$files" ] || return 0
  grep_code "DEVICE_FAMILY_($NAMES)\\b|_cast<[^>]*($NAMES)|#include[[:space:]]+\"" <<<"$files" |
    awk -v names="$NAMES" -v folders="$FOLDERS" '
      function out(tok) { printf "%s | %s\t%s:%s\n", path, tok, path, line }
      {
        path = $0; sub(/:.*/, "", path)
        rest = substr($0, length(path) + 2); line = rest; sub(/:.*/, "", line)
        text = substr(rest, length(line) + 2)
        t = text
        while (match(t, "DEVICE_FAMILY_(" names ")([^A-Za-z0-9_]|$)")) {
          tok = substr(t, RSTART, RLENGTH); sub(/[^A-Za-z0-9_]$/, "", tok); out(tok)
          t = substr(t, RSTART + RLENGTH)
        }
        t = text
        while (match(t, "(dynamic|static|reinterpret)_cast<[^>]*(" names ")[^>]*>")) {
          tok = substr(t, RSTART, RLENGTH); gsub(/[[:space:]]+/, " ", tok)
          gsub(/ \*/, "*", tok); gsub(/ &/, "\\&", tok); gsub(/< /, "<", tok); gsub(/ >/, ">", tok); out(tok)
          t = substr(t, RSTART + RLENGTH)
        }
        if (match(text, /#include[[:space:]]+"[^"]+"/)) {
          inc = substr(text, RSTART, RLENGTH); sub(/^#include[[:space:]]+"/, "", inc); sub(/"$/, "", inc)
          base = inc; sub(/.*\//, "", base)
          own = path; sub(/.*\//, "", own); sub(/\.[^.]*$/, ".h", own)
          # A family header is rule 1 already; a shared room family-named file includes its header.
          if (inc ~ ("^(ui/)?(devices|panels|families)/(" folders ")/")) next
          if (base == own) next
          if (base ~ ("(" names ")") || inc ~ ("/(" folders ")/")) out("#include \"" inc "\"")
        }
      }'
  awk -v names="$NAMES" '{ base = $0; sub(/.*\//, "", base); if (base ~ ("(" names ")")) printf "%s | file\t%s\n", $0, $0 }' <<<"$files"
}

found=$(sites | LC_ALL=C sort)
allowed=$(grep -vE '^[[:space:]]*(#|$)' "$ALLOW" |
  sed -E 's/[[:space:]]*\|[[:space:]]*/|/g' | awk -F'|' '{print $1 " | " $2}' | LC_ALL=C sort)

# Sites without a line, and lines without a site (as multisets: a repeated pattern counts).
new=$(LC_ALL=C comm -23 <(cut -f1 <<<"$found" | sed '/^$/d') <(sed '/^$/d' <<<"$allowed"))
gone=$(LC_ALL=C comm -13 <(cut -f1 <<<"$found" | sed '/^$/d') <(sed '/^$/d' <<<"$allowed"))

status=0
if [ -n "$new" ]; then
  status=1
  echo "Family names outside their families (ask for a neutral capability or give the panel a hook):"
  while IFS= read -r site; do
    # Every place of that pattern in that file.
    awk -F'\t' -v s="$site" '$1 == s {print "  " $2 ": " s}' <<<"$found"
  done <<<"$(LC_ALL=C uniq <<<"$new")"
fi
if [ -n "$gone" ]; then
  status=1
  echo "Lines of $(basename "$ALLOW") whose site has gone (take them out):"
  sed 's/^/  /' <<<"$gone"
fi
if [ $status -eq 0 ]; then
  n=$(sed '/^$/d' <<<"$allowed" | wc -l)
  echo "check-family-names: no new family name outside its family ($n sites in the allow-list)"
fi
exit $status
