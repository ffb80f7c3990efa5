#!/usr/bin/env bash
# Checks that two builds of the tools give byte-identical results: standard
# output, exit code and, for Movrel, the help file, on generated sources,
# title sources, report streams and noise (odd bytes and broken lines); then
# the programs that read help files (Helpdump, Helphtml's site, Helpview
# into a pipe) on the files those sources compile to, and Helplint on them.
# Used to prove that a speed-up changed nothing a user can see.
#
#   bench/same_output.sh REFERENCE_BUILD_DIR NEW_BUILD_DIR [HELPGEN]
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 REFERENCE_BUILD_DIR NEW_BUILD_DIR [HELPGEN]" >&2
  exit 2
fi
ref=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)
gen=${3:-$new/bench/HelpGen}
work=$(mktemp -d /tmp/help-same.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
checks=0

# run BUILD NAME PROGRAM ARGS...: output of one program in its own directory.
run() {
  local build=$1 name=$2 program=$3
  shift 3
  local dir="$work/$name/$(basename "$build")"
  mkdir -p "$dir"
  (cd "$dir" && set +e && "$build/$program" "$@" > stdout.bin 2> stderr.txt; echo $? > exit.txt) \
    < "${stdin:-/dev/null}"
  if [ "$(cat "$dir/exit.txt")" = 127 ]; then
    echo "cannot run $build/$program" >&2
    exit 2
  fi
}

same() {  # NAME PROGRAM ARGS...
  local name=$1
  shift
  checks=$((checks + 1))
  run "$ref" "$name" "$@"
  run "$new" "$name" "$@"
  if ! diff -r "$work/$name/$(basename "$ref")" "$work/$name/$(basename "$new")" > /dev/null; then
    echo "DIFFERENT: $name ($*)"
    failures=$((failures + 1))
  fi
  rm -rf "${work:?}/$name"
}

if [ "$(basename "$ref")" = "$(basename "$new")" ]; then
  echo "the two build directories need different names" >&2
  exit 2
fi

inputs="$work/inputs"
mkdir -p "$inputs"
for topics in 1 3 50 2000 20000; do
  "$gen" source --topics "$topics" --seed "$topics" > "$inputs/source$topics.txt"
done
"$gen" source --topics 300 --index-lines 2000 --seed 9 > "$inputs/source-bigindex.txt"
for seed in 1 2 3 4 5 6 7 8; do
  "$gen" noise --lines $((seed * 700)) --seed "$seed" > "$inputs/noise$seed.txt"
done
"$gen" noise --lines 200000 --seed 99 > "$inputs/noise-big.txt"
"$gen" titles --topics 100000 --seed 4 > "$inputs/titles.txt"
"$gen" reports --lines 120000 --seed 5 > "$inputs/reports.txt"
# Large report files, of many of Pellix's loads.
"$gen" reports --lines 400000 --seed 6 > "$inputs/reports-large.txt"
"$gen" noise --lines 1500000 --seed 98 > "$inputs/noise-large.txt"

for input in "$inputs"/*.txt; do
  base=$(basename "$input" .txt)
  same "movrel-$base" compiler/Movrel "$input"
  same "tessik-$base" indexgen/Tessik "$input"
  stdin=$input same "pellix-$base" msgfilter/Pellix
done
# The hand-made seeds of the fuzz targets and the example source.
root=$(cd "$(dirname "$0")/.." && pwd)
for seed in "$root"/fuzz/corpus/fuzz_compiler/* "$root"/fuzz/corpus/fuzz_tessik/* \
  "$root"/fuzz/corpus/fuzz_pellix/* "$root"/fuzz/corpus/fuzz_line_reader/* "$root"/examples/*.txt; do
  [ -f "$seed" ] || continue
  name=$(basename "$(dirname "$seed")")-$(basename "$seed")
  same "movrel-$name" compiler/Movrel "$seed"
  same "tessik-$name" indexgen/Tessik "$seed"
  stdin=$seed same "pellix-$name" msgfilter/Pellix
done
# One input cut at buffer edges, for the line-end rules across loads.
for size in 0 1 9 10 11 4095 4096 4097 32767 32768 32769 65536 99999; do
  head -c "$size" "$inputs/noise3.txt" > "$inputs/cut.txt"
  same "movrel-cut$size" compiler/Movrel "$inputs/cut.txt"
  same "tessik-cut$size" indexgen/Tessik "$inputs/cut.txt"
  stdin="$inputs/cut.txt" same "pellix-cut$size" msgfilter/Pellix
done
# Movrel's own report stream, as Pellix reads it in the IDE.
(cd "$work" && "$new/compiler/Movrel" "$inputs/noise-big.txt" > "$inputs/movrel-report.out" || true)
stdin="$inputs/movrel-report.out" same "pellix-movrel-report" msgfilter/Pellix

# The help file readers on every help file those sources compile to (the
# fuzz targets' help file seeds too), and Helplint on the sources.
help="$work/help"
mkdir -p "$help"
for input in "$inputs"/*.txt "$root"/fuzz/corpus/fuzz_compiler/* "$root"/examples/*.txt; do
  [ -f "$input" ] || continue
  name=$(basename "$input" .txt)
  same "helplint-$name" lint/Helplint "$input"
  dir="$help/$name"
  mkdir -p "$dir"
  (cd "$dir" && "$new/compiler/Movrel" "$input" > /dev/null 2>&1 || true)
done
for file in "$help"/*/* "$root"/fuzz/corpus/fuzz_helpfile_reader/*; do
  [ -f "$file" ] || continue
  name=$(basename "$(dirname "$file")")-$(basename "$file")
  same "helpdump-$name" dump/Helpdump "$file"
  same "helpdump-source-$name" dump/Helpdump --source "$file"
  same "helphtml-$name" html/Helphtml "$file" site
  for topic in 0 1 2 3 7 40; do
    same "helpview-$name-$topic" viewer/Helpview --topic "$topic" "$file"
  done
done

echo "$checks comparisons, $failures different"
[ "$failures" -eq 0 ]
