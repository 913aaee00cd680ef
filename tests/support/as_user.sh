#!/usr/bin/env bash
# Runs a test as an ordinary user: started as root (as CI is), as nobody (uid
# and gid 65534, no supplementary groups), from the copy of the build and the
# sources that unprivileged_copy.sh made. Every argument that names a place
# in the build folder (QUILL_BUILD_DIR) or the source tree (QUILL_SOURCE_DIR)
# becomes the same place in the copy, and QUILL_SOURCE_DIR and QUILL_BIN_DIR
# name the copy's, so nothing of the checkout need be reachable by nobody.
# The tests make their own folders under /tmp, and pictures of windows go to
# a folder of the run's own (QUILL_SHOT_DIR), removed afterwards.
# Usage: as_user.sh PROGRAM [ARGUMENTS...]
set -u
if [ "$(id -u)" -ne 0 ]; then
  echo "as_user.sh: runs tests as nobody, and only root can" >&2
  exit 1
fi
build=${QUILL_BUILD_DIR:?} source=${QUILL_SOURCE_DIR:?}
copy=$(cat "$build/unprivileged-copy" 2>/dev/null) || {
  echo "as_user.sh: no copy to run from (unprivileged_copy.sh make runs first)" >&2
  exit 1
}

# The place in the copy of a path in the build or the source tree (the build
# folder may lie inside the source tree, so it is looked at first).
in_copy() {
  case "$1" in
    "$build" | "$build"/*) printf '%s' "$copy/build${1#"$build"}" ;;
    "$source" | "$source"/*) printf '%s' "$copy/source${1#"$source"}" ;;
    *) printf '%s' "$1" ;;
  esac
}
args=()
for a in "$@"; do
  args+=("$(in_copy "$a")")
done
for a in "${args[@]}"; do
  if [ -e "$a" ] && ! setpriv --reuid=65534 --regid=65534 --clear-groups test -r "$a"; then
    echo "as_user.sh: $a cannot be read by uid 65534" >&2
    exit 1
  fi
done

shots=$(mktemp -d /tmp/quill-shots-XXXXXX) || exit 1
trap 'rm -rf "$shots"' EXIT
chown 65534:65534 "$shots"
cd "$copy"
setpriv --reuid=65534 --regid=65534 --clear-groups --inh-caps=-all \
  env -u QUILL_BUILD_DIR HOME=/tmp USER=nobody LOGNAME=nobody QUILL_SHOT_DIR="$shots" \
  QUILL_SOURCE_DIR="$copy/source" QUILL_BIN_DIR="$copy/build/bin" "${args[@]}"
