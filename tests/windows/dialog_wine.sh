#!/usr/bin/env bash
# The native dialog under Wine on a virtual screen, driven by keys as a
# user drives it: Alt+O, a destination typed and F12 (the folder question
# answered, the export written, the log opened in WordPad with its command
# line while the program waits), Esc (nothing written), Alt+D (the
# file-save dialog).
# Pictures of the dialog and of the file-save dialog go to SHOT_DIR.
# Usage: dialog_wine.sh WINDOWS_BIN_DIR SHOT_DIR
set -u
if [ -z "${QUILL_IN_XVFB:-}" ]; then
  QUILL_IN_XVFB=1 exec xvfb-run -a -s '-screen 0 1024x768x24' "$0" "$@"
fi
win=$(realpath "$1")
shots=$2
mkdir -p "$shots"
. "$(dirname "$0")/wine_env.sh"
wine_setup
fail=0
export QUILL_TODAY=20261213
drive_c="$WINEPREFIX/drive_c"
home=$(mktemp -d /tmp/quill-wine-home-XXXXXX)
trap 'wineserver -k >/dev/null 2>&1; wineserver -w >/dev/null 2>&1; rm -rf "$WINEPREFIX" "$home"' EXIT
QUILL_HOME=$(winpath_w "$home")
export QUILL_HOME
wine "$win/quill-host.exe" demo >/dev/null || fail=1

# window NAME [SECONDS]: the id of the window of that exact name, once shown.
window() {
  local i id
  for ((i = 0; i < ${2:-20} * 10; ++i)); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
keys() {  # keys WINDOW KEY...
  xdotool windowfocus --sync "$1" 2>/dev/null
  shift
  xdotool key --delay 100 "$@"
}
start() {  # start: the program with its dialog; pid and dlg set
  wine "$win/QuillTalExport.exe" >/dev/null 2>&1 &
  pid=$!
  dlg=$(window '減価償却 - 集計条件') || { echo "FAIL: no dialog"; fail=1; return 1; }
  sleep 0.5
}
ended() {  # ended WHAT: the program ended within 20 s
  local i
  for ((i = 0; i < 200; ++i)); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid"; return 0; }
    sleep 0.1
  done
  echo "FAIL: $1: the program did not end"
  fail=1
  return 1
}

# Tab away, Alt+O back into the field with its text selected, a destination
# typed over it, F12.
if start; then
  keys "$dlg" Tab alt+o
  xdotool type --delay 20 'C:\gui\out.csv'
  sleep 0.3
  import -window "$dlg" "$shots/win32_conditions_dialog.png"
  keys "$dlg" F12
  box=$(window '減価償却') && keys "$box" Return || { echo "FAIL: no folder question"; fail=1; }
  pad=$(window 'QuillTalSysErr.txt - Wine Wordpad' 30) || { echo "FAIL: WordPad did not start"; fail=1; }
  padpid=$(pgrep -f '^C:.Program Files.Windows NT.Accessories.Wordpad.exe' | head -1)
  cmdline=$(tr '\0' '\n' <"/proc/$padpid/cmdline" 2>/dev/null | head -2 | tr '\n' '|')
  [ "$cmdline" = 'C:\Program Files\Windows NT\Accessories\Wordpad.exe|C:\gui\QuillTalSysErr.txt|' ] ||
    { echo "FAIL: WordPad's command line: $cmdline"; fail=1; }
  for f in out.csv syurui.SSC QuillTalSysErr.txt; do
    [ -s "$drive_c/gui/$f" ] || { echo "FAIL: $f not written"; fail=1; }
  done
  sleep 1
  kill -0 "$pid" 2>/dev/null || { echo "FAIL: the program did not wait for WordPad"; fail=1; }
  kill "$padpid" 2>/dev/null
  # With the editor closed, the result.
  box=$(window '減価償却') && keys "$box" Return || { echo "FAIL: no result box"; fail=1; }
  ended "F12" && echo "ok: Alt+O, typed destination, F12: exported, log in WordPad, status $?"
fi
wineserver -k >/dev/null 2>&1  # whatever a failed case left

# Esc ends the dialog; nothing is written.
if start; then
  before=$(ls -lR "$drive_c/gui")
  keys "$dlg" Escape
  box=$(window '減価償却' 5) && keys "$box" Return
  ended "Esc" && echo "ok: Esc ends the dialog"
  [ "$before" = "$(ls -lR "$drive_c/gui")" ] || { echo "FAIL: Esc changed the folder"; fail=1; }
fi
wineserver -k >/dev/null 2>&1

# Alt+D opens the file-save dialog; Esc closes it, a second Esc the dialog.
if start; then
  keys "$dlg" alt+d
  if save=$(window '保存ファイルを指定'); then
    sleep 0.5
    import -window "$save" "$shots/win32_file_save.png"
    keys "$save" Escape
    sleep 0.5
    keys "$dlg" Escape
    box=$(window '減価償却' 5) && keys "$box" Return
    ended "Alt+D" && echo "ok: Alt+D opens the file-save dialog"
  else
    echo "FAIL: Alt+D opened no file-save dialog"
    fail=1
  fi
fi

for f in win32_conditions_dialog.png win32_file_save.png; do
  [ -s "$shots/$f" ] || { echo "FAIL: no picture $f"; fail=1; }
done
[ $fail = 0 ] && echo "dialog under Wine: all passed; pictures in $shots"
exit $fail
