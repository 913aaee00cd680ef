#!/usr/bin/env bash
# The Windows programs under Wine against the Linux programs: the demo
# ledger, a generated one of several thousand assets and the mixed ledger of
# the Linux tests with characters CP932 takes by one-way mappings, each
# hosted by quill-host.exe and by quill-host, exported by every edition into
# C:\... on Windows and into the drive map's C: on Linux; the three files of
# each run must be the same bytes, and the exit statuses the same. Then what
# a user meets on Windows: a read-only earlier file, a name Windows keeps
# for a device, an overlong path and a folder another run holds, with the
# messages and statuses of Linux.
# Usage: e2e_wine.sh LINUX_BIN_DIR WINDOWS_BIN_DIR
set -u
lin=$1
win=$2
. "$(dirname "$0")/wine_env.sh"
wine_setup
fail=0
export QUILL_TODAY=20261213
work=$(mktemp -d /tmp/quill-wine-e2e-XXXXXX)
trap 'wineserver -k >/dev/null 2>&1; wineserver -w >/dev/null 2>&1; rm -rf "$WINEPREFIX" "$work"' EXIT
drive_c="$WINEPREFIX/drive_c"

check() {  # check WHAT WANT GOT
  if [ "$2" != "$3" ]; then echo "FAIL: $1: status $3, want $2"; fail=1; fi
}

# The same files in both folders (the Windows folder's lock file aside).
same_files() {  # same_files WHAT LINUX_DIR WINDOWS_DIR
  local names f
  names=$(cd "$2" && ls -A | sort)
  if [ "$names" != "$(cd "$3" && ls -A | grep -v '^\.quill-lock$' | sort)" ]; then
    echo "FAIL: $1: different files: $(ls -A "$2" | tr '\n' ' ') / $(ls -A "$3" | tr '\n' ' ')"
    fail=1
    return
  fi
  for f in $names; do
    cmp -s "$2/$f" "$3/$f" || { echo "FAIL: $1: $f differs"; fail=1; }
  done
  echo "ok: $1: $(echo $names | wc -w) files the same bytes"
}

ledger() {  # ledger NAME SETUP-ARGS...: both hosts made with the same command
  local name=$1
  shift
  QUILL_HOME="$work/lin-$name" "$lin/quill-host" "$@" >/dev/null || fail=1
  mkdir -p "$work/win-$name"
  QUILL_HOME=$(winpath_w "$work/win-$name") wine "$win/quill-host.exe" "$@" >/dev/null || fail=1
}

ledger demo demo
ledger generated demo
QUILL_HOME="$work/lin-generated" "$lin/quill-host" generate --assets 6000 --seed 7 >/dev/null || fail=1
QUILL_HOME=$(winpath_w "$work/win-generated") wine "$win/quill-host.exe" generate --assets 6000 --seed 7 >/dev/null || fail=1
for h in lin win; do
  home="$work/$h-generated"
  [ $h = win ] && home=$(winpath_w "$home")
  if [ $h = lin ]; then
    QUILL_HOME="$home" "$lin/quill-host" login demo --select 2 >/dev/null || fail=1
  else
    QUILL_HOME="$home" wine "$win/quill-host.exe" login demo --select 2 >/dev/null || fail=1
  fi
done

# The mixed ledger of the Linux tests, its first names holding the
# characters that take CP932 forms by one-way mappings only.
python3 - "$(dirname "$0")/../export/data/ledger_mix.json" "$work/mix.json" <<'PY'
import json, sys
ledger = json.load(open(sys.argv[1], encoding="utf-8"))
names = ["記念品〜贈答用—¥1,000", "備品‖棚−右", "看板 ¢£¬‾"]
for asset, name in zip(ledger["assets"], names):
    asset["assetName"] = name
json.dump(ledger, open(sys.argv[2], "w", encoding="utf-8"), ensure_ascii=False)
PY
mix_no=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["dataNo"])' "$work/mix.json")
ledger mix init
QUILL_HOME="$work/lin-mix" "$lin/quill-host" import "$work/mix.json" >/dev/null 2>&1 || fail=1
QUILL_HOME=$(winpath_w "$work/win-mix") wine "$win/quill-host.exe" import "$(winpath_w "$work/mix.json")" >/dev/null 2>&1 || fail=1
ledger mix login demo --select "$mix_no"

for name in demo generated mix; do
  for edition in Tal Mir Sev; do
    prog="Quill${edition}Export"
    QUILL_HOME="$work/lin-$name" "$lin/$prog" --dest "C:\\e2e\\$name-$edition\\assets.csv" \
      --create-folders >/dev/null 2>&1
    lstatus=$?
    QUILL_HOME=$(winpath_w "$work/win-$name") wine "$win/$prog.exe" \
      --dest "C:\\e2e\\$name-$edition\\assets.csv" --create-folders >/dev/null 2>&1
    wstatus=$?
    check "$name $edition exit status" "$lstatus" "$wstatus"
    same_files "$name ledger, $prog" "$work/lin-$name/drive_c/e2e/$name-$edition" \
      "$drive_c/e2e/$name-$edition"
  done
done

# What a user meets. Each refusal leaves the earlier files as they were.
home=$(winpath_w "$work/win-demo")
d="$drive_c/e2e/demo-Tal"
before=$(cd "$d" && md5sum assets.csv syurui.SSC)

# run_tal ARGS...: QuillTalExport.exe on the demo host; st and err (UTF-8).
run_tal() {
  QUILL_HOME=$home wine "$win/QuillTalExport.exe" "$@" >"$work/out" 2>"$work/err"
  st=$?
  err=$(iconv -f CP932 -t UTF-8 "$work/err")
}

chmod 444 "$d/syurui.SSC"  # Wine shows a file nobody may write as read-only
run_tal --dest 'C:\e2e\demo-Tal\assets.csv' --overwrite
check "read-only kind file" 4 "$st"
case "$err" in *読み取り専用*) ;; *) echo "FAIL: read-only not named: $err"; fail=1 ;; esac
chmod 644 "$d/syurui.SSC"

# A folder another run holds past the wait: a clear failure, status 4. The
# holder locks the folder's lock file as a run does (Wine keeps a Windows
# lock and a POSIX one on the same bytes apart from nobody).
python3 -c 'import fcntl, sys, time
f = open(sys.argv[1], "a+"); fcntl.lockf(f, fcntl.LOCK_EX, 1, 0); time.sleep(20)' "$d/.quill-lock" &
holder=$!
sleep 0.5
QUILL_LOCK_WAIT_MS=300 run_tal --dest 'C:\e2e\demo-Tal\assets.csv' --overwrite
check "folder held by another run" 4 "$st"
case "$err" in *別の出力*) ;; *) echo "FAIL: busy folder not named: $err"; fail=1 ;; esac
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null

for dest in 'C:\e2e\demo-Tal\NUL.csv' 'C:\e2e\com1\assets.csv'; do
  run_tal --dest "$dest" --create-folders
  check "device name $dest" 2 "$st"
  case "$err" in *装置に使う名前*) ;; *) echo "FAIL: device name not named: $err"; fail=1 ;; esac
done
[ -e "$drive_c/e2e/com1" ] && { echo "FAIL: a folder named like a device was made"; fail=1; }

run_tal --dest 'C:\e2e\'"$(printf 'x%.0s' $(seq 1 250))"'\a.csv' --create-folders
check "overlong path" 2 "$st"
case "$err" in *長すぎます*) ;; *) echo "FAIL: overlong path not named: $err"; fail=1 ;; esac

[ "$before" = "$(cd "$d" && md5sum assets.csv syurui.SSC)" ] || { echo "FAIL: refusals changed the earlier files"; fail=1; }

# The summary line and the exit status of a check run, as on Linux.
run_tal --check --dest 'C:\e2e\x.csv'
check "check run" 1 "$st"
case "$(tail -1 "$work/out")" in "Check (nothing written): 26 rows, 22 log entries"*) ;;
  *) echo "FAIL: check summary: $(tail -1 "$work/out")"; fail=1 ;; esac

[ $fail = 0 ] && echo "e2e under Wine: all passed"
exit $fail
