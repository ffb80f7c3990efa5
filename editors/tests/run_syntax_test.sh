#!/bin/sh
# run_syntax_test.sh VIM WORKDIR EDITORS_DIR
# Opens syntax.hsrc with the helpsrc runtime files and checks the syntax
# groups at known places (vim_syntax.vim lists them).
set -u
vim=$1
work=$2
editors=$3
tests=$(cd "$(dirname "$0")" && pwd)

rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
cp "$tests/syntax.hsrc" .
rm -f failures.txt
"$vim" -es -u NONE -i NONE -N --cmd "set rtp^=$editors/vim" \
  -c "let g:source = 'syntax.hsrc' | let g:out = 'failures.txt'" -S "$tests/vim_syntax.vim" < /dev/null
if [ ! -f failures.txt ]; then
  echo "vim did not run the checks" >&2
  exit 1
fi
if [ -s failures.txt ]; then
  cat failures.txt >&2
  exit 1
fi
