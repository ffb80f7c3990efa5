#!/bin/sh
# test_documented_make.sh WORKFLOW_MD PROJECT_DIR BUILD_DIR WORKDIR
# Runs the make lines that docs/workflow.md gives for the example project,
# word for word, in a copy laid out as the document assumes: the project in
# examples/project and the build (BUILD_DIR) in build/ two folders up. The
# programs are not on PATH, so each line must name what it needs.
set -u
doc=$1
project=$2
build=$(cd "$3" && pwd)
work=$4

fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work/examples"
cp -R "$project" "$work/examples/project"
rm -rf "$work/examples/project/build"
ln -s "$build" "$work/build"

# The shell block after the heading of the example project: its make lines.
awk '/^### The example project/ { section = 1; next }
     section && /^```sh/ { block = 1; next }
     block && /^```/ { exit }
     block && /^make / { sub(/ +#.*/, ""); print }' "$doc" > "$work/lines"
[ "$(head -n 1 "$work/lines" | cut -c1-12)" = "make MOVREL=" ] || fail "no make line found in $doc"

cd "$work/examples/project" || exit 1
n=0
while IFS= read -r line; do
  n=$((n + 1))
  PATH=/usr/bin:/bin sh -c "$line" < /dev/null > "make$n.out" 2>&1 || { cat "make$n.out" >&2; fail "$line"; }
  echo "ok: $line"
done < "$work/lines"
[ "$n" -eq 4 ] || fail "expected the four lines make, check, view and site, found $n"
[ -s build/guide.hlp ] || fail "no help file"
[ -s build/guide.dump ] || fail "make check wrote no dump"
[ -s build/site/index.html ] || fail "make site wrote no site"
# Into a file, make view prints the topic it opens on: the contents.
grep -qF '[Editing text]' make3.out || { cat make3.out >&2; fail "make view did not open on the contents"; }
