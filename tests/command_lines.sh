#!/bin/sh
# command_lines.sh TABLE SOURCE UNIT VERSION WORK NAME=PATH...
# Runs every row of TABLE: "CODE STREAM PROGRAM WORDS... => FIRST LINE".
# STREAM is out or err, with :N for the N-th line instead of the first;
# @VERSION@ in the expected line is the project's version. Each row runs in
# WORK, which holds SOURCE as tiny.txt and -x.txt and its help file
# tiny.hlp, and UNIT as tiny.pas and -x.pas; standard input is empty. A row that expects standard error
# also expects nothing on standard output and, with code 2, the usage as
# the second line there.
set -u
absolute() { (cd "$(dirname "$1")" && echo "$(pwd)/$(basename "$1")"); }
table=$(absolute "$1")
source=$(absolute "$2")
unit=$(absolute "$3")
version=$4
work=$5
shift 5

rm -rf "$work"
mkdir -p "$work" || exit 1
cp "$source" "$work/tiny.txt" && cp "$source" "$work/-x.txt" || exit 1
cp "$unit" "$work/tiny.pas" && cp "$unit" "$work/-x.pas" || exit 1
programs=$*
path_of() {
  for entry in $programs; do
    [ "${entry%%=*}" = "$1" ] && { echo "${entry#*=}"; return; }
  done
}
cd "$work" || exit 1
"$(path_of Movrel)" tiny.txt > /dev/null || exit 1

status=0
rows=0
while IFS= read -r row; do
  case $row in ''|'#'*) continue ;; esac
  command=${row%%=>*}
  expected=${row#*=>}
  expected=${expected# }
  expected=$(printf '%s' "$expected" | sed "s/@VERSION@/$version/g")
  eval "set -- $command"
  code=$1
  stream=${2%%:*}
  line=1
  case $2 in *:*) line=${2#*:} ;; esac
  program=$(path_of "$3")
  if [ -z "$program" ]; then
    echo "SKIP (not built): $row"
    continue
  fi
  shift 3
  rows=$((rows + 1))
  "$program" "$@" < /dev/null > out.txt 2> err.txt
  got_code=$?
  # Carriage returns end Movrel's lines; Pellix's records hold NUL and DEL.
  got=$(sed -n "${line}p" "$stream.txt" | tr -d '\r\000\177')
  fault=""
  [ "$got_code" = "$code" ] || fault="exit code $got_code, not $code"
  [ "$got" = "$expected" ] || fault="$fault; $stream line $line is \"$got\", not \"$expected\""
  if [ "$stream" = err ]; then
    [ -s out.txt ] && fault="$fault; standard output is not empty"
    if [ "$code" = 2 ] && ! sed -n 2p err.txt | grep -q '^Usage: '; then
      fault="$fault; the usage is not the second line of standard error"
    fi
  fi
  if [ -n "$fault" ]; then
    echo "FAIL: $row: ${fault#; }"
    status=1
  fi
done < "$table"
echo "$rows command lines run"
[ "$rows" -gt 0 ] || status=1
exit $status
