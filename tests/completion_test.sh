#!/bin/bash
# completion_test.sh COMPLETION WORK PROGRAM_DIR...
# Bash completion as bash-completion runs it, with the built programs on
# the PATH, in WORK holding a.hsrc, b.txt, c.hlp and the folder d/. Each row:
# the command line up to the cursor, a blank, "=>", the completions sorted.
set -u
completion=$1
work=$2
shift 2
for dir in "$@"; do PATH=$dir:$PATH; done
. /usr/share/bash-completion/bash_completion || exit 1
. "$completion" || exit 1
rm -rf "$work" && mkdir -p "$work/d" && cd "$work" || exit 1
touch a.hsrc b.txt c.hlp

complete_line() {
  COMP_LINE=$1
  COMP_POINT=${#COMP_LINE}
  read -ra COMP_WORDS <<< "$COMP_LINE"
  [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  local cword=$COMP_CWORD
  _helptools "${COMP_WORDS[0]}" "${COMP_WORDS[cword]}" "${COMP_WORDS[cword - 1]}" 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

status=0
rows=0
while IFS= read -r row; do
  line=${row%%=>*}
  line=${line% }
  expected=${row#*=>}
  expected=${expected# }
  rows=$((rows + 1))
  got=$(complete_line "$line")
  if [[ $got != "$expected" ]]; then
    echo "FAIL: \"$line\" completes to \"$got\", not \"$expected\""
    status=1
  fi
done <<'ROWS'
Helpdump --st => --strict
Helpdump --ou => --outfile
Helpdump  => c.hlp d
Helpdump --source --outfile  => c.hlp d
Helpdump --diff c.hlp  => c.hlp d
Movrel  => a.hsrc b.txt d
Movrel a.hsrc  =>
Tessik --v => --version
Helplint  => a.hsrc b.txt d
Helplint --width  =>
Helplint --disable lf,wi => lf,wide
Helplint --disable=lf,wi => lf,wide
Helplint --js => --json
Helpview  => c.hlp d
Helpview c.hlp  =>
Helpview --codepage  => 437 850
Helpview --source  => a.hsrc b.txt d
Helpview --source a.hsrc  => c.hlp d
Helpview --w => --watch
Helphtml  => c.hlp d
Helphtml c.hlp  => d
Helphtml --title Garden c.hlp  => d
Helpls --s => --stdio
Pellix --h => --help
Pellix  =>
Helpunit --mo => --mode
Helpunit --mode  => delphi fpc objfpc tp
Helpunit --no => --no-predefined
Helpunit --pr => --private
Helpunit --d => --define
Helpunit -I  => d
Helpunit --include  => d
Helpunit -D  =>
Helpunit -o  => a.hsrc b.txt d
Helpunit --outfile  => c.hlp d
ROWS
echo "$rows command lines completed"
exit $status
