#!/bin/sh
# test_project.sh CASE PROJECT_DIR WORKDIR
# Builds a copy of the example project with the programs named by MOVREL,
# TESSIK and HELPDUMP (and MAKE, default make; HELPVIEW, when set, is
# tried too; HELPHTML, when set, for the site).
#   builds         the project builds, Helpdump accepts the help file, a
#                  second make does nothing, and adding or removing a topic
#                  regenerates the index and the help file; with HELPHTML,
#                  make site publishes it, and a second make site does nothing
#   missing-topic  a cross reference to a label no topic has fails the
#                  build with the compiler's report line, repeated for the
#                  part that holds it; with VIM and EDITORS (the editors/
#                  directory) set, Vim's quickfix list must show both
#   lint           (HELPLINT set) a topic without a title fails the build
#                  with Helplint's finding, shown for the part that holds
#                  it; make LINT=0 builds all the same
set -u
case_name=$1
project=$2
work=$3
make=${MAKE:-make}
programs="MOVREL=$MOVREL TESSIK=$TESSIK HELPDUMP=$HELPDUMP${HELPHTML:+ HELPHTML=$HELPHTML}"
# Without Helplint the project builds without its checks.
if [ -n "${HELPLINT:-}" ]; then programs="$programs HELPLINT=$HELPLINT"; else programs="$programs LINT=0"; fi

fail() { echo "FAIL: $*" >&2; exit 1; }
build() { $make --no-print-directory $programs "$@" > make.out 2>&1; }
expect_in() {  # FILE TEXT
  grep -qF -- "$2" "$1" || { cat "$1" >&2; fail "$1 lacks: $2"; }
}

rm -rf "$work"
mkdir -p "$work"
cp -R "$project"/. "$work"
rm -rf "$work/build"
cd "$work" || exit 1

crlf() { printf '%s\r\n' "$@"; }

case $case_name in
  builds)
    build check || { cat make.out >&2; fail "make check failed"; }
    expect_in build/guide.dump "6 topics, 8 entries in the index"
    expect_in build/guide.dump "Compiling    -> topic 3  \"Compiling a program\""
    expect_in build/guide.dump "Breakpoints  -> topic 4  \"Finding mistakes\""
    expect_in build/guide.dump "[Keyboard shortcuts]->5"

    build || fail "second make failed"
    [ -s make.out ] && { cat make.out >&2; fail "second make did work again"; }

    if [ -n "${HELPHTML:-}" ]; then
      build site || { cat make.out >&2; fail "make site failed"; }
      for page in index.html search.html topic-0.html topic-5.html; do
        [ -s "build/site/$page" ] || fail "the site lacks $page"
      done
      [ -e build/site/topic-6.html ] && fail "the site has a page for a topic the help lacks"
      expect_in build/site/index.html '<a href="topic-3.html">Compiling</a>'
      build site || fail "second make site failed"
      [ -s make.out ] && { cat make.out >&2; fail "second make site did work again"; }
    fi

    crlf '%60' 'Printing' 'File, Print sends the active window to the printer.' \
      'Back to the ~Contents~:1.' > topics/60-printing.hsrc
    build check || { cat make.out >&2; fail "make after adding a topic failed"; }
    expect_in make.out "Tessik"
    expect_in build/index.hsrc "Printing"
    expect_in build/guide.dump "7 topics, 9 entries in the index"
    expect_in build/guide.dump "Printing     -> topic 6  \"Printing\""

    rm topics/60-printing.hsrc
    build check || { cat make.out >&2; fail "make after removing a topic failed"; }
    grep -q Printing build/index.hsrc && fail "the removed topic is still in the index"
    expect_in build/guide.dump "6 topics, 8 entries in the index"

    if [ -n "${HELPVIEW:-}" ]; then
      # Into a file, make view prints the first topic instead of watching.
      build view HELPVIEW="$HELPVIEW" || { cat make.out >&2; fail "make view failed"; }
      expect_in make.out "  [Editing text]"
      expect_in make.out "See [Keyboard shortcuts] for the keys at a glance."
    fi
    ;;
  missing-topic)
    crlf 'Printing is explained in ~Printing~:60.' >> topics/30-compiling.hsrc
    build && { cat make.out >&2; fail "make succeeded with a missing topic"; }
    cat make.out
    expect_in make.out 'File build/guide.hsrc'
    expect_in make.out '35       Context for Keyword not found "Printing is explained in ~Printing~:60.".'
    expect_in make.out 'File topics/30-compiling.hsrc'
    expect_in make.out '6        Context for Keyword not found "Printing is explained in ~Printing~:60.".'
    [ -e build/guide.hlp ] && fail "a help file was left behind"
    if [ -n "${VIM:-}" ]; then
      # Vim's :make with the movrel compiler lists both places.
      "$VIM" -es -u NONE -i NONE -N --cmd "set rtp^=$EDITORS/vim" \
        -c "let g:report = 'make.out' | let g:out = 'quickfix.out'" \
        -S "$EDITORS/tests/vim_quickfix.vim" < /dev/null
      {
        echo 'build/guide.hsrc|35|Context for Keyword not found "Printing is explained in ~Printing~:60.".'
        echo 'topics/30-compiling.hsrc|6|Context for Keyword not found "Printing is explained in ~Printing~:60.".'
      } > quickfix.expected
      diff -u quickfix.expected quickfix.out || fail "Vim reads the build output differently"
    fi
    build && fail "a second make succeeded"
    expect_in make.out 'Context for Keyword not found'
    ;;
  lint)
    crlf '%60' '' 'A topic whose title line was left empty.' 'Back to the ~Contents~:1.' > topics/60-untitled.hsrc
    build && { cat make.out >&2; fail "make succeeded with a topic without a title"; }
    expect_in make.out 'File build/guide.hsrc'
    expect_in make.out 'Warning: Topic has no title "%60".'
    expect_in make.out 'File topics/60-untitled.hsrc'
    expect_in make.out '1        Warning: Topic has no title "%60".'
    [ -e build/guide.hlp ] && fail "a help file was left behind"
    build LINT=0 || { cat make.out >&2; fail "make LINT=0 failed"; }
    [ -s build/guide.hlp ] || fail "make LINT=0 wrote no help file"
    ;;
  units)
    # (HELPUNIT set) the units' help builds and Helpdump accepts it; a unit
    # with a syntax error fails the build with Helpunit's report.
    $make --no-print-directory $programs HELPUNIT="$HELPUNIT" units > make.out 2>&1 || { cat make.out >&2; fail "make units failed"; }
    $HELPDUMP build/units.hlp > units.dump || fail "Helpdump refuses build/units.hlp"
    expect_in units.dump 'TKeyMap.Bind'
    printf 'unit Broken;\r\ninterface\r\nconst A 1;\r\nimplementation\r\nend.\r\n' > units/broken.pas
    $make --no-print-directory $programs HELPUNIT="$HELPUNIT" units > make.out 2>&1 && fail "make units succeeded with a broken unit"
    expect_in make.out 'File units/broken.pas'
    expect_in make.out 'Syntax error'
    ;;
  *)
    fail "unknown case $case_name"
    ;;
esac
echo "example project: $case_name passed"
