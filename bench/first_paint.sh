#!/usr/bin/env bash
# How late the program first paints its score, against a bare Win32 window.
#
#   bench/first_paint.sh [RUNS] [SCORE | NOTES]
#
# Times, whole-process under Wine, pelmora.exe started as the GUI tests start
# it (a fresh data folder with the settings a first run leaves, message boxes
# answered) and ended right after its score window's first paint
# (PELMORA_TEST_EXIT_AFTER_PAINT), and bench/bare_window.exe, which ends after
# its own first paint.  The two run in turn, A B A B, RUNS times each (10)
# after one warm-up of each; it prints each one's median and the median of
# the pair-by-pair ratios.  SCORE, a score file, is opened at the start;
# for a count of NOTES the piano score of that many notes is written first
# (bench/write_score.cpp, from the native benchmark build of `make bench`).
# Times the program optimised as it ships (-O2): the 32-bit build where this
# machine runs it (scripts/win-arch; `make win`), else the same optimisation
# for 64-bit Windows (`make benchwin`, build/benchwin), not the 64-bit test
# tree, which is optimised less (-O1) to compile quicker: at 100,000 notes
# it paints some 10 ms later.
# PELMORA_FIRST_PAINT_BUILD, a build folder, times another build (that of
# the tests: build/win64).  Without a display it runs on a virtual one (Xvfb).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-10}
score=${2:-}

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

arch=$("$here/scripts/win-arch")
target=$([ "$arch" = i686 ] && echo win || echo benchwin)
build=${PELMORA_FIRST_PAINT_BUILD:-$here/build/$target}
program=$build/pelmora.exe
bare=$build/bench/bare_window.exe
for exe in "$program" "$bare"; do
  [ -f "$exe" ] || { echo "missing $exe: run make $target first" >&2; exit 1; }
done
export PELMORA_WINEPREFIX=${PELMORA_WINEPREFIX:-$here/build/wineprefix}
wine_run=$here/scripts/wine-run

work=$(mktemp -d)
holder=
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; rm -rf "$work"; "$wine_run" --server -k 2>/dev/null || true' EXIT
# One wineserver for every run, with Wine's own services already started, as
# the test runner keeps it (scripts/run-tests).
"$wine_run" cmd /c exit >/dev/null 2>&1 || true
"$wine_run" --server -p 2>/dev/null || true
"$wine_run" cmd /c exit >/dev/null 2>&1 || true
# A hidden window held open for the whole measurement keeps Wine's desktop
# process: without it, whichever run came first after the desktop had gone
# paid about a second for starting it again.
"$wine_run" "$bare" hold >/dev/null 2>&1 &
holder=$!

if [[ "$score" =~ ^[0-9]+$ ]]; then
  writer=$here/build/bench/bench/write_score
  [ -x "$writer" ] || { echo "missing $writer: run make bench first" >&2; exit 1; }
  "$writer" "$score" "$work/piano$score.pmr"
  score=$work/piano$score.pmr
fi

windows_path() { echo "Z:${1//\//\\}"; }

# A fresh data folder with the settings file of a finished first run
# ("Language=0", UTF-16 with its mark), so that no welcome dialog stops the
# start.
fresh_folder() {
  local folder
  folder=$(mktemp -d "$work/run.XXXXXX")
  { printf '\xff\xfe'; printf 'Language=0\n' | iconv -f ASCII -t UTF-16LE; } >"$folder/PelmoraSetup.ini"
  echo "$folder"
}

# Wall seconds of one whole run of the command, to the nanosecond clock.
time_run() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000 ))" # microseconds
}

run_program() {
  local folder args=()
  folder=$(fresh_folder)
  [ -n "$score" ] && args=("$(windows_path "$(realpath "$score")")")
  PELMORA_DATA_FOLDER="$(windows_path "$folder")\\" PELMORA_TEST_BOX_ANSWER=1 PELMORA_TEST_EXIT_AFTER_PAINT=1 \
    time_run "$wine_run" "$program" "${args[@]}"
}

run_bare() { time_run "$wine_run" "$bare"; }

run_program >/dev/null
run_bare >/dev/null
: >"$work/times"
for ((i = 0; i < runs; i++)); do
  a=$(run_program)
  b=$(run_bare)
  echo "$a $b" >>"$work/times"
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
program_median=$(awk '{ print $1 / 1e6 }' "$work/times" | median)
bare_median=$(awk '{ print $2 / 1e6 }' "$work/times" | median)
ratio_median=$(awk '{ print $1 / $2 }' "$work/times" | median)
printf 'runs: %d pairs (program, bare window in turn)\n' "$runs"
printf 'program to its first paint: median %.3f s\n' "$program_median"
printf 'bare window to its first paint: median %.3f s\n' "$bare_median"
printf 'ratio program / bare window, pair by pair: median %.2f\n' "$ratio_median"
