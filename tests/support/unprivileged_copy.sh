#!/usr/bin/env bash
# The folder the unprivileged tests run from. Nobody (uid 65534) need not be
# able to reach the checkout, whose folders stay as they are; so the build's
# programs and test programs and the source tree's files are copied into a
# fresh folder under /tmp that nobody can read, and as_user.sh runs the
# tests from there. The folder's path is kept in BUILD_DIR/unprivileged-copy.
#
# Usage: unprivileged_copy.sh make BUILD_DIR SOURCE_DIR
#        unprivileged_copy.sh remove BUILD_DIR
set -euo pipefail
action=$1
build=$(cd "$2" && pwd)
record="$build/unprivileged-copy"

# Removes the copy an earlier run made (one that was cut short leaves it).
remove() {
  [ -f "$record" ] || return 0
  local copy
  copy=$(cat "$record")
  case "$copy" in /tmp/quill-unprivileged-*) rm -rf "$copy" ;; esac
  rm -f "$record"
}

case "$action" in
  remove)
    remove
    ;;
  make)
    source=$(cd "$3" && pwd)
    remove
    umask 022
    copy=$(mktemp -d /tmp/quill-unprivileged-XXXXXX)
    # The record first, so a copy that fails half-way is removed too.
    echo "$copy" >"$record"
    # The sources: everything but version control and build folders.
    mkdir "$copy/source" "$copy/build"
    for f in "$source"/* "$source"/.[!.]*; do
      [ -e "$f" ] || continue
      case "$f" in "$source/.git" | "$build") continue ;; esac
      [ -f "$f/CMakeCache.txt" ] && continue
      cp -R "$f" "$copy/source/"
    done
    # The build: the programs and the test programs with their
    # compatibility files and helpers (the files of bin/ and tests/, not
    # the object files in the folders below them).
    for d in bin tests; do
      mkdir "$copy/build/$d"
      find "$build/$d" -maxdepth 1 -type f -exec cp -t "$copy/build/$d" {} +
    done
    chmod -R u+rwX,go+rX-w "$copy"
    echo "unprivileged tests run from $copy"
    ;;
  *)
    echo "usage: unprivileged_copy.sh make BUILD_DIR SOURCE_DIR | remove BUILD_DIR" >&2
    exit 2
    ;;
esac
