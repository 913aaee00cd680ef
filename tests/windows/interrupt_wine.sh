#!/usr/bin/env bash
# Ctrl+C in the console a batch export runs in, under Wine (a console of its
# own on a virtual screen): the run ends with status 4 and leaves no
# temporary; the earlier files are as they were, or, when the event came
# during the replacement (which runs to its end first), all three files are
# the run's. Ctrl+Break and the console's closing take the same way in the
# program; Wine's console does not generate them for another program. Then
# the run killed outright at several instants.
# Usage: interrupt_wine.sh LINUX_BIN_DIR WINDOWS_BUILD_DIR
set -u
if [ -z "${QUILL_IN_XVFB:-}" ]; then
  QUILL_IN_XVFB=1 exec xvfb-run -a -s '-screen 0 1024x768x24' "$0" "$@"
fi
lin=$1
wbuild=$(realpath "$2")
. "$(dirname "$0")/wine_env.sh"
wine_setup
fail=0
export QUILL_TODAY=20261213
work=$(mktemp -d /tmp/quill-wine-int-XXXXXX)
trap 'wineserver -k >/dev/null 2>&1; wineserver -w >/dev/null 2>&1; rm -rf "$WINEPREFIX" "$work"' EXIT
# A ledger long enough for the event to find the run at work.
"$lin/quill-host" --home "$work/home" init >/dev/null &&
  "$lin/quill-host" --home "$work/home" generate --assets 150000 --seed 3 --data-no 2 >/dev/null &&
  "$lin/quill-host" --home "$work/home" login demo --select 2 >/dev/null || fail=1
QUILL_HOME=$(winpath_w "$work/home")
export QUILL_HOME
out="$work/out"
mkdir -p "$out"
prog="$(winpath_w "$wbuild/bin/QuillTalExport.exe") --quiet --overwrite --dest $(winpath_w "$out")\\assets.csv"

for event in Ctrl+C; do
  interrupted=0
  for delay in 300 500 700 900 200; do
    printf 'earlier data\r\n' >"$out/assets.csv"
    printf 'earlier kinds\r\n' >"$out/syurui.SSC"
    rm -f "$work/result"
    timeout 120 wineconsole "$(winpath_w "$wbuild/tests/quill-ctrl-event.exe")" "$delay" \
      "$(winpath_w "$work/result")" "$prog" >/dev/null 2>&1
    result=$(tr -d '\r' <"$work/result" 2>/dev/null)
    case "$result" in
      "sent=1 exit=4")
        interrupted=1
        files=$(ls -A "$out" | grep -v '^\.quill-lock$' | tr '\n' ' ')
        if [ "$(cat "$out/assets.csv")" = $'earlier data\r' ]; then
          [ "$(cat "$out/syurui.SSC")" = $'earlier kinds\r' ] && [ "$files" = "assets.csv syurui.SSC " ] ||
            { echo "FAIL: $event after $delay ms: earlier data, but $files"; fail=1; }
          echo "ok: $event after $delay ms: status 4, earlier files kept, nothing left"
        else
          [ "$(cat "$out/syurui.SSC")" != $'earlier kinds\r' ] && [ "$files" = "QuillTalSysErr.txt assets.csv syurui.SSC " ] ||
            { echo "FAIL: $event after $delay ms: new data, but $files"; fail=1; }
          echo "ok: $event after $delay ms: status 4 after the replacement it waited for, nothing left"
        fi
        break ;;
      "sent=1 exit=1") ;;  # the run had finished first: a later or earlier try
      *) echo "FAIL: $event after $delay ms: $result"; fail=1 ;;
    esac
  done
  [ $interrupted = 1 ] || { echo "FAIL: $event never found the run at work"; fail=1; }
done
# Killed outright at any instant (kill -9 of the Wine process: no handler
# runs): the files are the earlier ones or the run's complete ones, never a
# mixture, and the next run into the folder leaves the run's files whole and
# nothing else (a replacement cut short is finished or rolled back first).
ref="$work/ref"
mkdir -p "$ref"
wine "$wbuild/bin/QuillTalExport.exe" --quiet --dest "$(winpath_w "$ref")\\assets.csv" >/dev/null 2>&1
for delay in 0.3 0.5 0.7 0.9 1.1 1.3; do
  printf 'earlier data\r\n' >"$out/assets.csv"
  printf 'earlier kinds\r\n' >"$out/syurui.SSC"
  rm -f "$out/QuillTalSysErr.txt"
  wine "$wbuild/bin/QuillTalExport.exe" --quiet --overwrite --dest "$(winpath_w "$out")\\assets.csv" \
    >/dev/null 2>&1 &
  victim=$!
  sleep "$delay"
  kill -9 "$victim" 2>/dev/null
  wait "$victim" 2>/dev/null
  for f in assets.csv syurui.SSC; do
    if ! cmp -s "$out/$f" "$ref/$f" && ! grep -q '^earlier' "$out/$f"; then
      echo "FAIL: killed after $delay s: $f is neither the earlier file nor the run's"
      fail=1
    fi
  done
  wine "$wbuild/bin/QuillTalExport.exe" --quiet --overwrite --dest "$(winpath_w "$out")\\assets.csv" \
    >/dev/null 2>&1
  for f in assets.csv syurui.SSC QuillTalSysErr.txt; do
    cmp -s "$out/$f" "$ref/$f" || { echo "FAIL: the run after a kill at $delay s: $f differs"; fail=1; }
  done
  left=$(ls -A "$out" | grep -v -x -e .quill-lock -e assets.csv -e syurui.SSC -e QuillTalSysErr.txt)
  [ -z "$left" ] || { echo "FAIL: the run after a kill at $delay s left: $left"; fail=1; }
done
[ $fail = 0 ] && echo "ok: killed at six instants: never a mixture, the next run whole and tidy"

[ $fail = 0 ] && echo "interrupts under Wine: all passed"
exit $fail
