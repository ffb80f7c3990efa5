#!/bin/sh
# run_emacs_test.sh EMACS HELPLS WORKDIR EDITORS_DIR
# Runs emacs_helpls.el in emacs --batch on copies of helpls.hsrc and
# cp437.hsrc, with eglot from Debian's elpa-eglot (or Emacs itself) and
# editors/emacs. Where eglot cannot be loaded, checks only that helpls.el
# loads up to it.
set -u
emacs=$1
helpls=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
work=$3
editors=$(cd "$4" && pwd)
tests=$(cd "$(dirname "$0")" && pwd)

rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
cp "$tests/helpls.hsrc" "$tests/cp437.hsrc" .
cp "$tests/cp437.hsrc" guide.txt
elpa=""
for dir in /usr/share/emacs/site-lisp/elpa/*/; do
  [ -d "$dir" ] && elpa="$elpa -L $dir"
done
# shellcheck disable=SC2086
if ! HOME=$work "$emacs" --batch -Q $elpa --eval "(require 'eglot)" > eglot.log 2>&1; then
  echo "eglot cannot be loaded here; only helpls.el's own forms are checked" >&2
  HOME=$work "$emacs" --batch -Q -L "$editors/emacs" \
    --eval "(condition-case err (require 'helpls) (file-missing (unless (equal (nth 2 err) \"eglot\") (signal (car err) (cdr err)))))"
  exit $?
fi
# shellcheck disable=SC2086
HOME=$work HELPLS=$helpls timeout 120 "$emacs" --batch -Q $elpa -L "$editors/emacs" \
  -l "$tests/emacs_helpls.el" failures.txt > emacs.log 2>&1
status=$?
if [ ! -f failures.txt ]; then
  echo "emacs did not finish the checks (exit $status):" >&2
  tail -n 20 emacs.log >&2
  exit 1
fi
if [ "$(cat failures.txt)" != done ]; then
  grep -v '^done$' failures.txt >&2
  exit 1
fi
