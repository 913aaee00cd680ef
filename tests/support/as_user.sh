#!/usr/bin/env bash
# Runs a test as an ordinary user: started as root (as CI is), it drops to
# nobody (uid and gid 65534, no supplementary groups) first; started as
# anybody else, it runs the test as that user. The build folder and the
# sources must be readable by that user (scripts/test.sh sees to it); the
# tests make their own folders under /tmp, and pictures of windows go to a
# folder of the run's own (QUILL_SHOT_DIR), removed afterwards.
# Usage: as_user.sh PROGRAM [ARGUMENTS...]
set -u
shots=$(mktemp -d /tmp/quill-shots-XXXXXX) || exit 1
trap 'rm -rf "$shots"' EXIT
export QUILL_SHOT_DIR=$shots
if [ "$(id -u)" -ne 0 ]; then
  "$@"
  exit
fi
for f in "$@"; do
  if [ -e "$f" ] && ! setpriv --reuid=65534 --regid=65534 --clear-groups test -r "$f"; then
    echo "as_user.sh: $f cannot be read by uid 65534; make the build and source folders readable" >&2
    exit 1
  fi
done
chown 65534:65534 "$shots"
setpriv --reuid=65534 --regid=65534 --clear-groups --inh-caps=-all \
  env HOME=/tmp USER=nobody LOGNAME=nobody "$@"
