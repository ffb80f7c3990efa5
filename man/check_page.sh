#!/bin/sh
# check_page.sh LINTER PAGE [SECTION...]
# Fails when the linter finds anything at warning level or above, or when
# the page lacks one of the named sections (.Sh or .Ss headings).
linter=$1
page=$2
shift 2
status=0

case $linter in
  mandoc)
    mandoc -T lint -W warning "$page" || status=1
    ;;
  groff)
    # groff has no lint mode: render to nothing and treat any diagnostic as a fault.
    out=$(groff -mandoc -ww -z -t "$page" 2>&1)
    if [ -n "$out" ]; then
      printf '%s\n' "$out"
      status=1
    fi
    ;;
  *)
    echo "unknown linter $linter" >&2
    exit 2
    ;;
esac

for section in "$@"; do
  if ! grep -Eq "^\.S[hs] \"?$section\"?\$" "$page"; then
    echo "$page: no section \"$section\"" >&2
    status=1
  fi
done
exit $status
