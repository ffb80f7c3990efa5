#!/usr/bin/env bash
# Times Movrel, Helplint, Tessik and Pellix as a user runs them, each against a peer
# doing comparable work on the same input in the same run, and shows how the
# time grows with the input; Helphtml against Helpdump on the same help file. Also Movrel's instructions per source byte
# (callgrind) and its peak memory against the number of topics.
#
#   bench/compare.sh [--quick] [--no-callgrind] [--no-hyperfine] [--build-dir DIR]
#
# Builds a Release tree (default build-bench), generates the inputs with
# HelpGen in a temporary directory and removes it at the end. --no-callgrind
# skips the runs under valgrind (instruction count and heap peak).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
runs=10
warmup=2
callgrind=1
use_hyperfine=1
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) runs=3; warmup=1 ;;
    --no-callgrind) callgrind=0 ;;
    --no-hyperfine) use_hyperfine=0 ;;
    --build-dir) build=$2; shift ;;
    *) echo "usage: $0 [--quick] [--no-callgrind] [--no-hyperfine] [--build-dir DIR]" >&2; exit 2 ;;
  esac
  shift
done

echo "Building (Release) in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DHELP_BENCHMARKS=ON > /dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target Movrel Tessik Pellix Helpdump Helphtml Helpview Helplint HelpGen PeakRss > /dev/null
movrel="$build/compiler/Movrel"
tessik="$build/indexgen/Tessik"
pellix="$build/msgfilter/Pellix"
helpdump="$build/dump/Helpdump"
helphtml="$build/html/Helphtml"
helpview="$build/viewer/Helpview"
helplint="$build/lint/Helplint"
gen="$build/bench/HelpGen"
peak="$build/bench/PeakRss"

work=$(mktemp -d /tmp/help-compare.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

# ---- timing -------------------------------------------------------------

if [ "$use_hyperfine" = 1 ] && ! command -v hyperfine > /dev/null; then use_hyperfine=0; fi
if [ "$use_hyperfine" = 1 ]; then
  timer="hyperfine, median of $runs runs after $warmup warm-up runs"
else
  timer="best of $runs runs (date +%s%N)"
fi

# seconds COMMAND [PREPARE]: the command's wall time in seconds, as text;
# PREPARE runs before every run of it, untimed.
seconds() {
  local cmd=$1 prepare=${2:-true}
  if [ "$use_hyperfine" = 1 ]; then
    if ! hyperfine --style none --warmup "$warmup" --runs "$runs" --prepare "$prepare" \
      --export-csv "$work/t.csv" "$cmd" > "$work/hyperfine.log" 2>&1; then
      cat "$work/hyperfine.log" >&2
      exit 1
    fi
    # command,mean,stddev,median,user,system,min,max
    awk -F, 'NR == 2 { print $4 }' "$work/t.csv"
  else
    local best="" i t0 t1
    for ((i = 0; i < warmup; i++)); do sh -c "$prepare"; sh -c "$cmd"; done
    for ((i = 0; i < runs; i++)); do
      sh -c "$prepare"
      t0=$(date +%s%N)
      sh -c "$cmd"
      t1=$(date +%s%N)
      if [ -z "$best" ] || [ $((t1 - t0)) -lt "$best" ]; then best=$((t1 - t0)); fi
    done
    awk -v ns="$best" 'BEGIN { printf "%.6f\n", ns / 1e9 }'
  fi
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v <= limit) ? "ok" : "OVER" }'; }
mb() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.1f MB", b / 1e6 }'; }

pair() {  # NAME CMD PEER_NAME PEER_CMD LIMIT [PREPARE for CMD]
  local t p r
  t=$(seconds "$2" "${6:-true}")
  p=$(seconds "$4")
  r=$(ratio "$t" "$p")
  printf '  %-22s %8.3f s\n  %-22s %8.3f s\n  ratio %-16s %8s   (target <= %s: %s)\n' \
    "$1" "$t" "$3" "$p" "" "$r" "$5" "$(verdict "$r" "$5")"
}

growth() {  # LABEL1 CMD1 LABEL2 CMD2 LABEL4 CMD4
  local t1 t2 t4
  t1=$(seconds "$2")
  t2=$(seconds "$4")
  t4=$(seconds "$6")
  printf '  growth: 1x (%s) %.3f s, 2x (%s) %.3f s, 4x (%s) %.3f s\n' "$1" "$t1" "$3" "$t2" "$5" "$t4"
  printf '          2x/1x %s, 4x/1x %s   (target 4x/1x <= 4.4: %s)\n' \
    "$(ratio "$t2" "$t1")" "$(ratio "$t4" "$t1")" "$(verdict "$(ratio "$t4" "$t1")" 4.4)"
}

# Fails the script when a program does not do its job on the input.
expect() {  # DESCRIPTION CONDITION...
  local what=$1
  shift
  if ! "$@"; then
    echo "FAILED: $what" >&2
    exit 1
  fi
}

echo "Timing: $timer"
echo "Machine: $(nproc) CPUs, $(uname -sr)"

# ---- inputs -------------------------------------------------------------

echo "Generating inputs in $work"
# Movrel's 4x is the 10 MB source of 20,000 topics: the help file holds at
# most 21,844 topics, so the growth is shown from 5,000 topics up.
for topics in 5000 10000 20000; do
  "$gen" source --topics "$topics" --outfile "help$topics.hlp" > "source$topics.txt"
done
"$gen" source --topics 20000 --index-lines 0 --outfile help-noindex.hlp > source-noindex.txt
"$gen" source --topics 5000 --index-lines 0 --outfile help-noindex5k.hlp > source-noindex5k.txt
for topics in 1000000 2000000 4000000; do
  "$gen" titles --topics "$topics" > "titles$topics.txt"
done
"$gen" titles --topics 1000000 --plain > titles-plain.txt
for lines in 1000000 2000000 4000000; do
  "$gen" reports --lines "$lines" > "reports$lines.txt"
done

# ---- Movrel ---------------------------------------------------------------

echo
echo "== Movrel vs gzip -1: 20,000 topics, $(mb source20000.txt) source"
"$movrel" source20000.txt > movrel-report.txt
expect "Movrel compiles the source without problems" \
  test "$(grep -c '^[0-9]' movrel-report.txt)" -eq 2
expect "Movrel writes a help file" test -s help20000.hlp
pair "Movrel" "'$movrel' source20000.txt > /dev/null" \
  "gzip -1" "gzip -1 -c source20000.txt > source20000.txt.gz" 0.5
growth "5,000 topics" "'$movrel' source5000.txt > /dev/null" \
  "10,000" "'$movrel' source10000.txt > /dev/null" \
  "20,000" "'$movrel' source20000.txt > /dev/null"

if [ "$callgrind" = 1 ] && command -v valgrind > /dev/null; then
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
    "$movrel" source20000.txt > /dev/null 2> "$work/callgrind.log"
  ir=$(awk '/^(summary|totals):/ { print $2; exit }' "$work/callgrind.out")
  size=$(stat -c %s source20000.txt)
  per=$(awk -v ir="$ir" -v size="$size" 'BEGIN { printf "%.1f", ir / size }')
  printf '  instructions: %s Ir over %s source bytes = %s per byte   (target <= 30: %s)\n' \
    "$ir" "$size" "$per" "$(verdict "$per" 30)"
fi

# Peak resident memory, the least of five runs (single runs differ by some
# pages); and, when valgrind is there, the peak of the heap (massif: bytes
# asked for plus the allocator's own), which does not move from run to run and
# so shows the bytes per topic and per index entry.
rss() {
  local i
  for i in 1 2 3 4 5; do "$peak" "$movrel" "$1" 2>&1 > /dev/null | awk '/^peak_rss_kb/ { print $2 }'; done |
    sort -n | head -1
}
heap() {
  valgrind --tool=massif --peak-inaccuracy=0.1 --massif-out-file="$work/massif.out" "$movrel" "$1" \
    > /dev/null 2>&1
  awk -F= '/^mem_heap_B=/ { h = $2 } /^mem_heap_extra_B=/ { if (h + $2 > max) max = h + $2 } END { print max }' \
    "$work/massif.out"
}
entries=$(awk '/^%INDEX/ { f = 1; next } /^%END/ { f = 0 } f' source20000.txt | wc -l)
printf '  peak memory (resident): 5,000 topics %s KB, 20,000 topics %s KB (%s index lines)\n' \
  "$(rss source5000.txt)" "$(rss source20000.txt)" "$entries"
if [ "$callgrind" = 1 ] && command -v valgrind > /dev/null; then
  h5n=$(heap source-noindex5k.txt)
  h20n=$(heap source-noindex.txt)
  h20=$(heap source20000.txt)
  printf '  peak heap: without index 5,000 topics %s B, 20,000 topics %s B; with %s index lines %s B\n' \
    "$h5n" "$h20n" "$entries" "$h20"
  printf '             per topic %s bytes, per index entry %s bytes\n' \
    "$(awk -v a="$h5n" -v b="$h20n" 'BEGIN { printf "%.1f", (b - a) / 15000 }')" \
    "$(awk -v a="$h20n" -v b="$h20" -v n="$entries" 'BEGIN { printf "%.1f", (b - a) / n }')"
fi

# ---- Helplint -------------------------------------------------------------

echo
echo "== Helplint vs Movrel: 20,000 topics, $(mb source20000.txt) source"
# The generated source is clean for the compiler; Helplint reports its wide
# lines and twice-listed keywords, so its exit code is 1.
"$helplint" source20000.txt > helplint-report.txt || true
expect "Helplint reports the compiler's description line" grep -q "Description found" helplint-report.txt
pair "Helplint" "'$helplint' source20000.txt > /dev/null || true" \
  "Movrel" "'$movrel' source20000.txt > /dev/null" 1.5

# ---- Tessik ---------------------------------------------------------------

echo
echo "== Tessik vs LC_ALL=C sort -f: 1,000,000 topics, $(mb titles1000000.txt) source, $(mb titles-plain.txt) of titles"
"$tessik" titles1000000.txt > listing.txt
expect "Tessik lists every topic" test "$(wc -l < listing.txt)" -eq 1000000
pair "Tessik" "'$tessik' titles1000000.txt > listing.txt" \
  "sort -f" "LC_ALL=C sort -f titles-plain.txt > sorted.txt" 1.0
growth "1M topics" "'$tessik' titles1000000.txt > listing.txt" \
  "2M" "'$tessik' titles2000000.txt > listing.txt" \
  "4M" "'$tessik' titles4000000.txt > listing.txt"

# ---- Pellix ---------------------------------------------------------------

echo
echo "== Pellix vs cat through a pipe: 1,000,000 report lines, $(mb reports1000000.txt)"
# Through a pipe, as the IDE runs it after the compiler.
cat reports1000000.txt | "$pellix" > stream.bin
expect "Pellix writes the stream" test "$(stat -c %s stream.bin)" -gt 1000000
pair "Pellix" "cat reports1000000.txt | '$pellix' > /dev/null" \
  "cat" "cat reports1000000.txt | cat > /dev/null" 2.0
growth "1M lines" "cat reports1000000.txt | '$pellix' > /dev/null" \
  "2M" "cat reports2000000.txt | '$pellix' > /dev/null" \
  "4M" "cat reports4000000.txt | '$pellix' > /dev/null"

# ---- Helphtml -------------------------------------------------------------

echo
echo "== Helphtml vs Helpdump: the 20,000-topic help file, $(mb help20000.hlp)"
# Both write what they make: Helpdump its dump to a file, Helphtml a site of
# 20,000 pages into a new folder (the earlier one removed before each run).
"$helphtml" help20000.hlp site
expect "Helphtml writes a page per topic" test "$(ls site | grep -c '^topic-')" -eq 20000
pair "Helphtml" "'$helphtml' help20000.hlp site" \
  "Helpdump" "'$helpdump' help20000.hlp > dump.txt" 2.0 "rm -rf site"

# ---- Helpview -------------------------------------------------------------

# Helpview checks the file's records and decodes the one topic it shows;
# Helpdump decodes and lists every topic. The keyword is the index's last.
keyword=$(awk '/^%INDEX/ { f = 1; next } /^%END/ { f = 0 } f { k = $1 } END { print k }' source20000.txt)
echo
echo "== Helpview FILE KEYWORD > out vs Helpdump FILE: 20,000 topics, $(mb help20000.hlp) help file"
"$helpview" help20000.hlp "$keyword" > view.txt
expect "Helpview prints the keyword's topic" test -s view.txt
pair "Helpview" "'$helpview' help20000.hlp '$keyword' > view.txt" \
  "Helpdump" "'$helpdump' help20000.hlp > /dev/null" 0.33
growth "5,000 topics" "'$helpview' help5000.hlp > view.txt" \
  "10,000" "'$helpview' help10000.hlp > view.txt" \
  "20,000" "'$helpview' help20000.hlp > view.txt"
