#!/usr/bin/env bash
# The Windows installer under Wine: a silent install (/S), the installed
# files, Start-menu entries and uninstaller registration, an export with the
# installed programs, then a silent uninstall that leaves nothing behind.
# The archive beside it must hold the same files (the uninstaller aside).
# The host lives in the user's application data folder, as on a desktop.
# Usage: installer_wine.sh INSTALLER.exe ARCHIVE.zip
set -u
installer=$(realpath "$1")
archive=$2
. "$(dirname "$0")/wine_env.sh"
wine_setup transient  # the uninstaller runs on as a copy of itself: waited for with wineserver -w
fail=0
export QUILL_TODAY=20261213
drive_c="$WINEPREFIX/drive_c"
dir="$drive_c/Program Files/Quill"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quill'

wine "$installer" /S  # into the default folder, C:\Program Files\Quill
wineserver -w
installed=$(cd "$dir" 2>/dev/null && ls | sort | tr '\n' ' ')
want="QuillMirExport.exe QuillSevExport.exe QuillTalExport.exe Uninstall.exe VuzuroduDef.ini quill-host.exe "
if [ "$installed" != "$want" ]; then echo "FAIL: installed files: $installed"; fail=1; fi
entries=$(find "$drive_c" -path '*Start Menu*' -name 'Quill*.lnk' | sort)
[ "$(echo "$entries" | grep -c .)" = 3 ] || { echo "FAIL: Start-menu entries: $entries"; fail=1; }
wine reg query "$key" /v UninstallString >/dev/null 2>&1 || { echo "FAIL: no uninstaller registered"; fail=1; }

zipped=$(unzip -Z1 "$archive" | sort | tr '\n' ' ')
[ "$zipped" = "${want/Uninstall.exe /}" ] || { echo "FAIL: archive holds: $zipped"; fail=1; }

# The installed programs export, the compatibility file beside them, the
# host in the user's application data folder (no QUILL_HOME).
unset QUILL_HOME
wine "C:\\Program Files\\Quill\\quill-host.exe" demo >/dev/null || fail=1
appdata=$(ls -d "$drive_c"/users/*/AppData/Roaming/Quill 2>/dev/null | head -1)
[ -s "$appdata/host.db" ] || { echo "FAIL: no host database in the application data folder"; fail=1; }
wine "C:\\Program Files\\Quill\\QuillSevExport.exe" \
  --dest 'C:\out\assets.csv' --create-folders >/dev/null 2>&1
status=$?
[ $status = 1 ] || { echo "FAIL: installed export: status $status"; fail=1; }
[ -s "$drive_c/out/assets.csv" ] && [ -s "$drive_c/out/syurui.SSC" ] ||
  { echo "FAIL: installed export wrote no files"; fail=1; }

wine "C:\\Program Files\\Quill\\Uninstall.exe" /S
wineserver -w
[ -e "$dir" ] && { echo "FAIL: left behind: $(ls -A "$dir")"; fail=1; }
left=$(find "$drive_c" -path '*Start Menu*' -iname '*Quill*')
[ -n "$left" ] && { echo "FAIL: Start menu left: $left"; fail=1; }
wine reg query "$key" >/dev/null 2>&1 && { echo "FAIL: uninstaller still registered"; fail=1; }

[ $fail = 0 ] && echo "installer under Wine: installed ($installed), exported, uninstalled without a trace"
exit $fail
