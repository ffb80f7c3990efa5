#!/bin/sh
# run_vscode_test.sh NODE WORKDIR EDITORS_DIR
# Packs the VS Code extension with npm, installs the package with its
# dependencies from the npm registry, and checks what was installed with
# vscode_client.js. Exit 77 (skipped) where npm or the registry is not
# reachable.
set -u
node=$1
work=$2
editors=$(cd "$3" && pwd)
tests=$(cd "$(dirname "$0")" && pwd)

command -v npm >/dev/null 2>&1 || { echo "npm not found: skipped" >&2; exit 77; }
rm -rf "$work"
mkdir -p "$work/pack" "$work/install"
export npm_config_cache="$work/npm-cache" npm_config_update_notifier=false npm_config_fund=false npm_config_audit=false
if ! timeout 30 npm ping >"$work/ping.log" 2>&1; then
  echo "the npm registry is not reachable: skipped" >&2
  exit 77
fi
cd "$work/pack" || exit 1
tarball=$(npm pack "$editors/vscode/movrel-problem-matcher" 2>"$work/pack.log" | tail -n 1)
if [ -z "$tarball" ] || [ ! -f "$tarball" ]; then
  cat "$work/pack.log" >&2
  exit 1
fi
for file in package/package.json package/extension.js; do
  tar -tzf "$tarball" | grep -qx "$file" || { echo "the package lacks $file" >&2; exit 1; }
done
tar -xzf "$tarball" -C "$work/install" || exit 1
cd "$work/install/package" || exit 1
if ! timeout 300 npm install --omit=dev --ignore-scripts >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  exit 1
fi
"$node" "$tests/vscode_client.js" "$work/install/package"
