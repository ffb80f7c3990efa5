#!/bin/sh
# check_page.sh LINTER[,LINTER...] PAGE [SECTION...]
# Fails when a linter (mandoc or groff) finds anything at warning level or
# above, or when the page lacks one of the named sections (.Sh or .Ss
# headings). Says which linters it ran.
linters=$1
page=$2
shift 2
status=0

for linter in $(echo "$linters" | tr ',' ' '); do
  case $linter in
    mandoc)
      out=$(mandoc -T lint -W warning "$page" 2>&1)
      ;;
    groff)
      # groff has no lint mode: render to nothing and take any diagnostic
      # as a fault.
      out=$(groff -mandoc -ww -z -t "$page" 2>&1)
      ;;
    *)
      echo "unknown linter $linter" >&2
      exit 2
      ;;
  esac
  if [ -n "$out" ]; then
    printf '%s\n' "$out"
    echo "$page: not clean with $linter"
    status=1
  else
    echo "$page: clean with $linter"
  fi
done

for section in "$@"; do
  if ! grep -Eq "^\.S[hs] \"?$section\"?\$" "$page"; then
    echo "$page: no section \"$section\"" >&2
    status=1
  fi
done
exit $status
