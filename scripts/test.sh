#!/usr/bin/env bash
# Builds and tests Vantor in phases and prints the time of each.
#
#   scripts/test.sh              every phase below, in this order (what CI runs)
#   scripts/test.sh PHASE ...    only those phases (e.g. "scripts/test.sh unit" for an edit-test loop)
#
# Phases:
#   format  clang-format check of the tracked .cpp and .h files (changes nothing), and the check that
#           keeps family names out of the shared code (scripts/check-family-names.sh)
#   build   the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer, clang, with the
#           benchmarks and the fuzz targets (build/test; only the engine, the emulator and the fuzz
#           targets carry the fuzzer's coverage instrumentation); then the batched files that changed
#           since main (or, on main, in its last commit) each compiled alone with GCC (g++
#           -fsyntax-only, scripts/check-includes.py), so that the tree keeps building with the unity
#           batches off and with GCC
#   unit    the engine's unit tests in build/test (builds only their programs), with the leak checker on
#   gui     the interface tests in build/test, offscreen (builds only their programs); the desktop
#           entry and metainfo validated, and the program installed into a temporary prefix and
#           started from it (scripts/check-install.sh)
#   net     the network tests in build/test, in private network namespaces (needs root)
#   tsan    the engine without Qt, the emulator, their network tests and the unit test files whose
#           tests start or cross threads (tests/CMakeLists.txt), with ThreadSanitizer (build/tsan);
#           this is also the proof that the engine builds without Qt. After other phases, its build
#           runs from the start of the run beside them at the lowest priority (nice 19)
#   fuzz    the libFuzzer targets (built in build/test with the sanitizer tests), each run briefly
#           on its corpus
#
# Every phase runs even when an earlier one failed; the summary lists each phase's result and time,
# and the exit status is non-zero when any phase failed.
set -uo pipefail
cd "$(dirname "$0")/.."

ALL_PHASES=(format build unit gui net tsan fuzz)
# What a run without arguments (and CI) does: every phase, within 40 minutes on 2 cores from a cold
# cache (README, Build time: 40m56s measured on 15 Dec 2026 under a load of 18-27, 29 of them the
# build phase, and 18m30s under a load of 6-8 the same day, 10 of them the build phase; precompiled headers in CI, coverage only where fuzzed, moc only where Qt objects are,
# lld, ccache depend mode, the ThreadSanitizer build to the threaded test files and beside the phases
# before it, the engine's libraries shared and the benchmarks not linked in build/test).
DEFAULT_PHASES=("${ALL_PHASES[@]}")
if [ $# -gt 0 ]; then PHASES=("$@"); else PHASES=("${DEFAULT_PHASES[@]}"); fi
for p in "${PHASES[@]}"; do
  case " ${ALL_PHASES[*]} " in
    *" $p "*) ;;
    *) echo "unknown phase '$p' (phases: ${ALL_PHASES[*]})" >&2; exit 2 ;;
  esac
done

bash scripts/install-deps.sh || exit 1
JOBS=${VANTOR_JOBS:-$(nproc)}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/vantor-ccache}
# Let clones in other folders share the cache. Depend mode: a miss no longer runs the preprocessor
# once more to hash its output (the compiler's own list of included files serves instead): 7 % less
# CPU on a cold cache's misses (README, Build time).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
export CCACHE_DEPEND=${CCACHE_DEPEND:-true}
# Precompiled headers (VANTOR_PCH=ON, which CI sets: .ci/run): ccache caches the files that use one
# only with this sloppiness (the header's own macros and time macros are not checked again).
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros}
PCH=-DVANTOR_PCH=${VANTOR_PCH:-OFF}
export QT_QPA_PLATFORM=offscreen
# Leaks are checked by the engine's unit tests only (tests/CMakeLists.txt sets it per test).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-second_deadlock_stack=1}
export VANTOR_FUZZ_SECONDS=${VANTOR_FUZZ_SECONDS:-5}
CTEST=(ctest -j "$JOBS" --output-on-failure --no-tests=error)
# The network tests mostly wait on the network and on timers: four at a time per processor in the
# sanitizer build (their CPU time is about half their wall time), three under ThreadSanitizer, whose
# tests compute several times more.
NET_JOBS=$((JOBS * 4))
TSAN_NET_JOBS=$((JOBS * 3))
# The entries that run alone (ALONE in tests/CMakeLists.txt) start first and mostly wait on resends
# and lost links (the longest, 131 s of wall time for 6 s of CPU): each gets a slot of its own beside
# the jobs above, which otherwise stood empty of the parts until the alone entries ended.
alone_entries() { ctest --test-dir "$1" -N -L '^net$' | grep -cE '/alone[0-9]+$'; }

# One clang configuration serves the sanitizer tests and the fuzz targets: the program is compiled
# once for both, and clang compiles the tests' files in about half GCC's time (README, Build time).
# Once a run: each configure is a single-threaded stretch of about 10 s (ninja still re-runs it when a
# CMake file or a globbed folder changes).
TEST_CONFIGURED=
configure_test() {
  [ -z "$TEST_CONFIGURED" ] || return 0
  cmake -S . -B build/test -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DVANTOR_SANITIZE=ON \
    -DVANTOR_BUILD_FUZZ=ON -DVANTOR_BUILD_BENCH=ON "$PCH" >/dev/null && TEST_CONFIGURED=1
}

phase_format() {
  local status=0
  git ls-files -z '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run --Werror || status=1
  bash scripts/check-family-names.sh || status=1
  return $status
}
phase_build() {
  configure_test && cmake --build build/test -j "$JOBS" || return 1
  local start=$SECONDS
  python3 scripts/check-includes.py build/test --jobs "$JOBS" --compiler g++ || return 1
  echo "files compiled alone in $((SECONDS - start)) s"
}
# A label's programs only, so that one phase alone stays short.
run_label() {
  configure_test && cmake --build build/test -j "$JOBS" --target "vantor_tests_$1" || return 1
  local jobs=$JOBS
  [ "$1" = net ] && jobs=$((NET_JOBS + $(alone_entries build/test)))
  "${CTEST[@]}" -j "$jobs" --test-dir build/test -L "^$1\$" --timeout 600
}
phase_unit() { run_label unit; }
# The interface tests, then the desktop files and an install into a temporary prefix that starts.
phase_gui() {
  local status=0
  run_label gui || status=1
  bash scripts/check-install.sh build/test "$JOBS" || status=1
  return $status
}
phase_net() { run_label net; }
# Clang as well: it compiles the ThreadSanitizer build in about two thirds of GCC's CPU time (README).
build_tsan() {
  cmake -S . -B build/tsan -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DVANTOR_TSAN=ON -DVANTOR_BUILD_BENCH=OFF "$PCH" >/dev/null &&
    cmake --build build/tsan -j "$JOBS"
}
# When the tsan phase follows others, its build runs from the start of the run beside them, at the
# lowest priority: it takes only the processor time they leave (the configure steps, the links at the
# ends of the target chains, the tests that wait on timers and on the network), and the tsan phase
# waits for it and prints its output. The phases before it keep their speed and their timing.
TSAN_BG_PID=
TSAN_BG_LOG=build/tsan-background.log
start_tsan_background() {
  mkdir -p build
  (
    start=$SECONDS
    renice -n 19 -p "$BASHPID" >/dev/null
    build_tsan
    status=$?
    echo "tsan build (beside the phases before it): $((SECONDS - start)) s of wall time, status $status"
    exit $status
  ) >"$TSAN_BG_LOG" 2>&1 &
  TSAN_BG_PID=$!
}
# The background build and everything under it, should the run end before the tsan phase.
stop_tree() {
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do stop_tree "$child"; done
  kill "$1" 2>/dev/null
}
phase_tsan() {
  if [ -n "$TSAN_BG_PID" ]; then
    wait "$TSAN_BG_PID"
    local built=$?
    TSAN_BG_PID=
    cat "$TSAN_BG_LOG"
    [ "$built" -eq 0 ] || return 1
  else
    build_tsan || return 1
  fi
  # Without address randomisation: ThreadSanitizer's fixed memory layout fails on kernels that
  # randomise mappings more widely than it expects.
  setarch "$(uname -m)" -R "${CTEST[@]}" --test-dir build/tsan -L '^unit$' --timeout 900 &&
    setarch "$(uname -m)" -R "${CTEST[@]}" -j "$((TSAN_NET_JOBS + $(alone_entries build/tsan)))" \
      --test-dir build/tsan -L '^net$' --timeout 900
}
phase_fuzz() {
  configure_test && cmake --build build/test -j "$JOBS" --target vantor_fuzzers &&
    "${CTEST[@]}" --test-dir build/test -L '^fuzz$' --timeout 120
}

# CPU seconds (user + system) of every finished child so far: unlike the wall time it does not
# depend on what else the machine is doing. Read in this shell: a subshell's children start at zero.
TIMES_FILE=$(mktemp)
trap 'rm -f "$TIMES_FILE"; [ -z "$TSAN_BG_PID" ] || stop_tree "$TSAN_BG_PID"' EXIT
trap 'exit 130' INT TERM
cpu_now() {
  times >"$TIMES_FILE"
  CPU_NOW=$(awk 'NR == 2 { for (i = 1; i <= 2; i++) { split($i, a, /[ms]/); n += a[1] * 60 + a[2] } }
                 END { printf "%d", n }' "$TIMES_FILE")
}
mmss() { printf '%3dm%02ds' $(($1 / 60)) $(($1 % 60)); }

summary=()
status=0
total_start=$SECONDS
cpu_now
total_cpu=$CPU_NOW
[ "${PHASES[0]}" = tsan ] || case " ${PHASES[*]} " in *" tsan "*) start_tsan_background ;; esac
for p in "${PHASES[@]}"; do
  echo "== $p"
  start=$SECONDS
  cpu_now
  start_cpu=$CPU_NOW
  if "phase_$p"; then result=ok; else result=FAILED; status=1; fi
  cpu_now
  line=$(printf '%-7s %-6s %s %s' "$p" "$result" "$(mmss $((SECONDS - start)))" "$(mmss $((CPU_NOW - start_cpu)))")
  echo "== $line"
  summary+=("$line")
done
cpu_now
echo
echo "== summary (phase, result, wall time, CPU time; $JOBS jobs)"
printf '%s\n' "${summary[@]}"
printf '%-14s %s %s\n' "total" "$(mmss $((SECONDS - total_start)))" "$(mmss $((CPU_NOW - total_cpu)))"
exit $status
