#!/usr/bin/env bash
# Ctrl+C in the console a batch export runs in, under Wine (a console of its
# own on a virtual screen): the run ends with status 4 and leaves no
# temporary; the earlier files are as they were, or, when the event came
# during the replacement (which runs to its end first), all three files are
# the run's. Ctrl+Break and the console's closing take the same way in the
# program; Wine's console does not generate them for another program.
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
[ $fail = 0 ] && echo "interrupts under Wine: all passed"
exit $fail
