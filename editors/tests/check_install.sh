#!/bin/sh
# check_install.sh BUILD_DIR PREFIX PROGRAM...
# Installs the build under PREFIX as the README says and checks that an
# author finds everything there: the programs run, every manual page shows
# with man -l, the editor files and the example project are in place, and
# docs/workflow.md's table of what is installed names them all.
set -u
build=$1
prefix=$2
shift 2

fail() { echo "FAIL: $*" >&2; status=1; }
status=0
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" > install.log 2>&1 || { cat install.log >&2; exit 1; }

for program in "$@"; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
  page=$prefix/share/man/man1/$program.1
  if [ ! -f "$page" ]; then
    fail "no manual page for $program"
    continue
  fi
  title=$(echo "$program" | tr '[:lower:]' '[:upper:]')
  MANPAGER=cat MANWIDTH=80 man -l "$page" 2>man.err | grep -q "^$title(1)" ||
    fail "man -l does not show $page: $(cat man.err)"
done

# The language server answers from the installed tree.
if [ -x "$prefix/bin/Helpls" ]; then
  "$prefix/bin/Helpls" --version | grep -q '^Helpls [0-9]' || fail "the installed Helpls does not answer"
fi

# The compiler answers from the installed tree.
if [ -x "$prefix/bin/Movrel" ]; then
  "$prefix/bin/Movrel" | tr -d '\r' | grep -qx '0        Input file was not specified ""\.' ||
    fail "the installed Movrel does not answer"
fi

data=$prefix/share/helptools
for file in vim/compiler/movrel.vim vim/syntax/helpsrc.vim vim/ftdetect/helpsrc.vim \
            vim/ftplugin/helpsrc.vim emacs/movrel.el vscode/tasks.json \
            vscode/movrel-problem-matcher/package.json \
            nvim/lua/helpls.lua emacs/helpls.el vscode/movrel-problem-matcher/extension.js \
            examples/project/Makefile examples/project/topics/10-contents.hsrc; do
  [ -f "$data/$file" ] || fail "share/helptools/$file is not installed"
done
[ -e "$data/examples/project/build" ] && fail "a build directory of the example was installed"

# docs/workflow.md's install table names every program, page and editor file.
doc=$(cd "$(dirname "$0")/../.." && pwd)/docs/workflow.md
table=$(sed -n '/^| Where | What |$/,/^$/p' "$doc")
for file in "$prefix"/bin/* "$prefix"/share/man/man1/* "$data"/vim/*/* "$data"/nvim/lua/* "$data"/emacs/*; do
  case $file in
    "$data"/vim/* | "$data"/nvim/*) name=${file#"$data"/*/} ;;  # compiler/movrel.vim
    *) name=$(basename "$file") ;;
  esac
  printf '%s\n' "$table" | grep -qF "\`$name\`" || fail "the install table of docs/workflow.md leaves out $name"
done
exit $status
