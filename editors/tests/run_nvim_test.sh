#!/bin/sh
# run_nvim_test.sh NVIM HELPLS WORKDIR EDITORS_DIR
# Runs nvim_helpls.lua in nvim --headless on copies of helpls.hsrc and
# cp437.hsrc, with the helpsrc runtime files and the Helpls Lua module of EDITORS_DIR.
set -u
nvim=$1
helpls=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
work=$3
editors=$(cd "$4" && pwd)
tests=$(cd "$(dirname "$0")" && pwd)

rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
cp "$tests/helpls.hsrc" "$tests/cp437.hsrc" .
cp "$tests/cp437.hsrc" guide.txt  # a source known by its first line
HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state \
  timeout 120 "$nvim" --headless -u NONE -i NONE -n \
  --cmd "set rtp^=$editors/vim" --cmd "set rtp^=$editors/nvim" --cmd "filetype plugin on" \
  --cmd "let g:helpls = '$helpls' | let g:out = 'failures.txt'" \
  -c "luafile $tests/nvim_helpls.lua" -c "qa!" < /dev/null > nvim.log 2>&1
status=$?
if [ ! -f failures.txt ]; then
  echo "nvim did not finish the checks (exit $status):" >&2
  cat nvim.log >&2
  exit 1
fi
if [ "$(cat failures.txt)" != done ]; then
  grep -v '^done$' failures.txt >&2
  exit 1
fi
