#!/bin/sh
# package_test.sh STEP BUILD_DIR WORK VERSION PROGRAM...
# The Debian package, in three steps that share WORK:
#   build    `cmake --build BUILD_DIR --target package`: the file's name, its
#            control fields, and a program, a manual page and a completion
#            for each PROGRAM (the programs the build installs), no more
#   lintian  lintian reports no error (its warnings are shown)
#   install  dpkg -i as root: each installed program's --version, its page
#            through man, its completion through bash-completion, the
#            example project built with the installed programs; then
#            dpkg -r leaves nothing of it behind. Exit 77 (skipped) when not
#            root or when a helptools package is already installed.
set -u
step=$1
build=$2
work=$3
version=$4
shift 4
programs=$*
arch=$(dpkg --print-architecture)
deb=$work/helptools_${version}_${arch}.deb
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

build_step() {
  rm -rf "$work" && mkdir -p "$work" || exit 1
  rm -f "$build"/helptools_*.deb
  cmake --build "$build" --target package > "$work/package.log" 2>&1 ||
    { cat "$work/package.log" >&2; exit 1; }
  made=$(cd "$build" && ls helptools_*.deb)
  [ "$made" = "$(basename "$deb")" ] || { fail "the package is \"$made\", not $(basename "$deb")"; exit 1; }
  mv "$build/$made" "$deb" || exit 1
  for field in Package:helptools Version:$version Architecture:$arch Section:devel; do
    got=$(dpkg-deb -f "$deb" "${field%%:*}")
    [ "$got" = "${field#*:}" ] || fail "${field%%:*} is \"$got\", not \"${field#*:}\""
  done
  dpkg-deb -f "$deb" Maintainer | grep -q '<.*@.*>' || fail "no maintainer with an address"
  dpkg-deb -f "$deb" Depends | grep -q 'libc6 (>=' || fail "the library dependencies were not computed"
  dpkg-deb -f "$deb" Description | sed -n 2p | grep -q . || fail "no long description"
  top=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/helptools/changelog.gz | zcat | head -n 1)
  case $top in
    "helptools ($version) "*) ;;
    *) fail "the change log begins \"$top\"" ;;
  esac
  dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' > "$work/contents.txt"
  bin=$(grep '^/usr/bin/.' "$work/contents.txt" | sed 's|.*/||' | sort | tr '\n' ' ')
  want=$(printf '%s\n' $programs | sort | tr '\n' ' ')
  [ "$bin" = "$want" ] || fail "/usr/bin holds \"$bin\", not \"$want\""
  for program in $programs; do
    for file in /usr/share/man/man1/$program.1.gz /usr/share/bash-completion/completions/$program; do
      grep -qx "$file" "$work/contents.txt" || fail "no $file"
    done
  done
  for file in /usr/share/doc/helptools/copyright /usr/share/doc/helptools/changelog.gz \
              /usr/share/helptools/examples/project/Makefile /usr/share/helptools/vim/ftdetect/helpsrc.vim \
              /usr/share/helptools/emacs/helpls.el /usr/share/helptools/nvim/lua/helpls.lua \
              /usr/share/helptools/vscode/tasks.json; do
    grep -qx "$file" "$work/contents.txt" || fail "no $file"
  done
}

lintian_step() {
  [ -f "$deb" ] || { fail "no package: the build step failed"; exit 1; }
  lintian --fail-on error "$deb" 2>&1 | grep -v 'running with root privileges'
  [ "$(lintian --fail-on error "$deb" > /dev/null 2>&1; echo $?)" = 0 ] || fail "lintian reports errors"
}

installed() {
  [ "$(dpkg-query -W -f='${db:Status-Status}' helptools 2>/dev/null)" = installed ]
}

# dpkg waits for no lock: another installation may hold it for a while.
dpkg_retrying() {
  tries=0
  until dpkg "$@" > "$work/dpkg.log" 2>&1; do
    tries=$((tries + 1))
    if ! grep -q 'lock' "$work/dpkg.log" || [ $tries -ge 60 ]; then
      cat "$work/dpkg.log" >&2
      return 1
    fi
    sleep 2
  done
}

install_step() {
  [ -f "$deb" ] || { fail "no package: the build step failed"; exit 1; }
  if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: dpkg -i needs root (the test installs the package for real)"
    exit 77
  fi
  if installed; then
    echo "SKIP: a helptools package is installed on this machine; the test would replace it"
    exit 77
  fi
  # The directories that are there before, so that removal must leave them.
  dpkg-deb -c "$deb" | awk '$1 ~ /^d/ { print $6 }' | sed 's|^\./|/|; s|/$||' > "$work/dirs.txt"
  : > "$work/new-dirs.txt"
  while read -r dir; do
    [ -n "$dir" ] && [ ! -d "$dir" ] && echo "$dir" >> "$work/new-dirs.txt"
  done < "$work/dirs.txt"
  trap 'installed && dpkg -r helptools > /dev/null 2>&1' EXIT
  dpkg_retrying -i "$deb" || { fail "dpkg -i failed"; exit 1; }
  dpkg -L helptools > "$work/listed.txt"

  for program in $(grep '^/usr/bin/.' "$work/listed.txt"); do
    name=${program##*/}
    got=$("$program" --version 2>&1)
    [ "$got" = "$name $version" ] || fail "$program --version says \"$got\""
    title=$(MANPAGER=cat MANWIDTH=80 man "$name" 2>&1 | head -n 1)
    case $title in
      "$(echo "$name" | tr '[:lower:]' '[:upper:]')(1)"*) ;;
      *) fail "man $name shows \"$title\"" ;;
    esac
    loaded=$(bash -c ". /usr/share/bash-completion/bash_completion
                     _completion_loader $name; complete -p $name" 2>&1)
    [ "$loaded" = "complete -F _helptools $name" ] || fail "no completion for $name: $loaded"
  done

  # The example project, as an author copies it, with the installed programs.
  cp -r /usr/share/helptools/examples/project "$work/project" || exit 1
  if (cd "$work/project" && env -i PATH=/usr/bin:/bin make > ../make.log 2>&1); then
    /usr/bin/Helpdump "$work/project/build/guide.hlp" > /dev/null ||
      fail "the example's help file does not pass Helpdump"
  else
    cat "$work/make.log" >&2
    fail "the installed example project does not build"
  fi

  dpkg_retrying -r helptools || fail "dpkg -r failed"
  installed && fail "helptools is still installed"
  while read -r path; do
    [ -d "$path" ] && continue
    { [ -e "$path" ] || [ -L "$path" ]; } && fail "$path is left behind"
  done < "$work/listed.txt"
  while read -r dir; do
    [ -d "$dir" ] && fail "the directory $dir is left behind"
  done < "$work/new-dirs.txt"
}

case $step in
  build) build_step ;;
  lintian) lintian_step ;;
  install)
    # One installation at a time on a machine, whoever runs the tests.
    exec 9> /tmp/helptools-package-test.lock
    flock 9
    install_step
    ;;
  *) echo "unknown step $step" >&2; exit 2 ;;
esac
exit $status
