#!/bin/sh
# run_editor_test.sh TOOL PROGRAM WORKDIR EDITORS_DIR
#
# Compiles three sources with mistakes in WORKDIR, the way make would run
# them one after another, and feeds the joined report to one editor's
# reading of it: TOOL is vim, emacs or vscode, PROGRAM is the command that
# runs it (vim, emacs or node).  The report is read as Movrel writes it
# (CR LF) and with its CRs removed; both must give the problems listed in
# expected-problems.txt, with their file, line and text.  With HELPLINT
# set, Helplint's report on lint.hsrc is read the same way (Vim with
# :compiler helplint) and must give expected-helplint-problems.txt.
set -u
tool=$1
program=$2
work=$3
editors=$4
tests=$(cd "$(dirname "$0")" && pwd)

: "${MOVREL:?MOVREL must name the built Movrel}"
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
cp "$tests/mistakes.hsrc" "$tests/noindex.hsrc" "$tests/fullout.hsrc" .
: > report.txt
for source in mistakes.hsrc noindex.hsrc fullout.hsrc; do
  # Exit codes say nothing about the source; fullout.hsrc ends with a
  # run-time error on purpose.
  "$MOVREL" "$source" >> report.txt
done
tr -d '\r' < report.txt > report-lf.txt

# read_report REPORT EXPECTED VIM_COMPILER: one editor's reading of a
# report against the problems expected of it.
read_report() {
  report=$1
  expected=$2
  out=$tool-$report.out
  case $tool in
    vim)
      "$program" -es -u NONE -i NONE -N --cmd "set rtp^=$editors/vim" \
        -c "let g:report = '$report' | let g:out = '$out' | let g:compiler = '$3'" -S "$tests/vim_quickfix.vim" < /dev/null
      ;;
    emacs)
      "$program" --batch -Q -l "$editors/emacs/movrel.el" -l "$tests/emacs_compile.el" "$report" "$out"
      ;;
    vscode)
      "$program" "$tests/vscode_matcher.js" "$editors/vscode" "$report" "$out"
      ;;
    *)
      echo "unknown tool $tool" >&2
      exit 2
      ;;
  esac || { echo "$tool failed on $report" >&2; return 1; }
  # The run-time error's code and place are the compiler's own business.
  sed -E 's/Runtime error [0-9]{3} at [0-9A-F]{4}:[0-9A-F]{4}\./Runtime error NNN at XXXX:XXXX./' "$out" > "$out.norm"
  if ! diff -u "$expected" "$out.norm"; then
    echo "$tool read $report differently (see above)" >&2
    return 1
  fi
}

expected=$tests/expected-problems.txt
if [ "$tool" = vscode ]; then
  # A problem matcher needs a line number; the run-time error has none.
  grep -v '|Runtime error ' "$expected" > expected-vscode.txt
  expected=expected-vscode.txt
fi

status=0
for report in report.txt report-lf.txt; do
  read_report "$report" "$expected" movrel || status=1
done

if [ -n "${HELPLINT:-}" ]; then
  cp "$tests/lint.hsrc" .
  # Exit code 1: the source has findings on purpose.
  "$HELPLINT" lint.hsrc > lint-report.txt
  tr -d '\r' < lint-report.txt > lint-report-lf.txt
  for report in lint-report.txt lint-report-lf.txt; do
    read_report "$report" "$tests/expected-helplint-problems.txt" helplint || status=1
  done
fi
exit $status
