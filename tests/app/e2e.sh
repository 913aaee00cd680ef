#!/usr/bin/env bash
# End to end: a ledger imported with quill-host and exported in batch mode by
# each of the three programs; the files are compared byte for byte with the
# expected ones, and every exit status is reached.
# Usage: e2e.sh BIN_DIR SOURCE_DIR
set -u
. "$2/tests/support/checks.sh"

export QUILL_TODAY=20210405

# A destination shared with other runs and other users: read-only, pipe and
# planted links at the names, the earlier file's mode, runs at once, a folder
# another run holds, names as long as the file system takes. Runs in the
# world of the loop below, after the mix ledger's export to C:\out\mix.csv.
shared_folder_checks() {  # shared_folder_checks PROGRAM
  local prog=$1 d="$QUILL_HOME/drive_c/out" err status
  # A read-only earlier file is refused, not replaced.
  chmod 444 "$d/syurui.SSC"
  err=$("$prog" --dest 'C:\out\mix.csv' --overwrite 2>&1 >/dev/null)
  check "read-only kind file" 4 $?
  case "$err" in *読み取り専用*) ;; *) echo "FAIL: read-only not named: $err"; fail=1 ;; esac
  chmod 644 "$d/syurui.SSC"
  same "data file beside a read-only kind file" "$data/mix_expected.csv" "$d/mix.csv"

  # A pipe at a final name is refused at once, never opened.
  mv "$d/syurui.SSC" "$d/kinds.keep"
  mkfifo "$d/syurui.SSC"
  err=$(timeout 20 "$prog" --dest 'C:\out\mix.csv' --overwrite 2>&1 >/dev/null)
  check "pipe at the kind file" 4 $?
  case "$err" in *ファイルではない*) ;; *) echo "FAIL: pipe not named: $err"; fail=1 ;; esac
  rm -f "$d/syurui.SSC"
  mv "$d/kinds.keep" "$d/syurui.SSC"

  # Links planted where temporaries used to go receive nothing.
  local victim="$QUILL_HOME/victim.txt"
  echo "not yours" >"$victim"
  ln -s "$victim" "$d/mix.csv.quilltmp"
  ln "$victim" "$d/syurui.SSC.quilltmp"
  ln -s "$victim" "$d/QuillTalSysErr.txt.quilltmp"
  "$prog" --dest 'C:\out\mix.csv' --overwrite >/dev/null 2>&1
  check "export beside planted links" 1 $?
  check "file behind the planted links" "not yours" "$(cat "$victim")"
  same "data file beside planted links" "$data/mix_expected.csv" "$d/mix.csv"
  rm -f "$d"/*.quilltmp

  # A replaced file keeps its earlier mode.
  chmod 600 "$d/mix.csv"
  "$prog" --dest 'C:\out\mix.csv' --overwrite >/dev/null 2>&1
  check "export over a private file" 1 $?
  check "mode of the replaced data file" 600 "$(stat -c %a "$d/mix.csv")"

  # Runs at once into one folder wait for each other; every file is whole.
  local round pids p
  for round in 1 2 3; do
    pids=()
    for p in 1 2 3 4; do
      "$prog" --dest 'C:\out\mix.csv' --overwrite >/dev/null 2>&1 &
      pids+=($!)
    done
    for p in "${pids[@]}"; do
      wait "$p"
      check "export $round at once" 1 $?
    done
    same "data file after runs at once" "$data/mix_expected.csv" "$d/mix.csv"
    same "kind file after runs at once" "$data/mix_expected.SSC" "$d/syurui.SSC"
    same "log after runs at once" "$data/mix_expected_log.txt" "$d/QuillTalSysErr.txt"
  done
  check "temporaries after runs at once" 0 "$(ls -A "$d" | grep -c '^\.quill-')"

  # A folder another run keeps past the wait: a clear failure, exit 4.
  (flock 9 && exec sleep 10) 9<"$d" >/dev/null 2>&1 &
  local holder=$!
  sleep 0.3
  err=$(QUILL_LOCK_WAIT_MS=300 "$prog" --dest 'C:\out\mix.csv' --overwrite 2>&1 >/dev/null)
  check "folder held by another run" 4 $?
  case "$err" in *別の出力*) ;; *) echo "FAIL: busy folder not named: $err"; fail=1 ;; esac
  kill "$holder" 2>/dev/null
  wait "$holder" 2>/dev/null

  # Names of the run's own kind (or an earlier version's) as data files: the
  # file is written, and a later export into the folder leaves it alone.
  "$prog" --dest 'C:\out\syurui.SSC.quilltmp' --overwrite >/dev/null 2>&1
  check "data file named like a temporary" 1 $?
  "$prog" --dest 'C:\out\syurui.SSC.quillold' --overwrite >/dev/null 2>&1
  check "data file named like a backup" 1 $?
  "$prog" --dest 'C:\out\mix.csv' --overwrite >/dev/null 2>&1
  check "export beside them" 1 $?
  same "data file named like a temporary" "$data/mix_expected.csv" "$d/syurui.SSC.quilltmp"
  same "data file named like a backup" "$data/mix_expected.csv" "$d/syurui.SSC.quillold"
  "$prog" --dest 'C:\out\.quill-abcdefghijkl.tmp' --overwrite >/dev/null 2>&1
  check "data file named as the run's temporaries" 4 $?

  # Names as long as this file system holds export; longer ones say why.
  local long=$(printf 'あ%.0s' $(seq 81)) longer=$(printf 'あ%.0s' $(seq 86))
  "$prog" --dest "C:\\out\\$long.csv" --overwrite >/dev/null 2>&1
  check "81-character name" 1 $?
  same "81-character name" "$data/mix_expected.csv" "$d/$long.csv"
  err=$("$prog" --dest "C:\\out\\$longer.csv" --overwrite 2>&1 >/dev/null)
  check "86-character name" 4 $?
  case "$err" in *長すぎる*) ;; *) echo "FAIL: long name not named: $err"; fail=1 ;; esac

  # A POSIX path (drive Z, the whole file system) as any user.
  local z
  z=$(mktemp -d /tmp/quill-e2e-z-XXXXXX)
  "$prog" --dest "$z/sub/a.csv" --create-folders >/dev/null 2>&1
  check "POSIX destination" 1 $?
  same "POSIX destination" "$data/mix_expected.csv" "$z/sub/a.csv"
  # A folder this user really cannot write fails where the file is made.
  if [ "$(id -u)" -ne 0 ]; then
    chmod 555 "$z/sub"
    err=$("$prog" --dest "$z/sub/a.csv" --overwrite 2>&1 >/dev/null)
    check "folder without write permission" 4 $?
    case "$err" in *出力できなかったファイル*) ;; *) echo "FAIL: no failure message: $err"; fail=1 ;; esac
    chmod 755 "$z/sub"
  fi
  rm -rf "$z"
}
for edition in Tal:0 Mir:3 Sev:4; do
  name=${edition%%:*}
  export QUILL_HOME
  QUILL_HOME=$(mktemp -d /tmp/quill-e2e-XXXXXX)
  prog="$bin/Quill${name}Export"

  # 3: no host database yet.
  "$prog" --dest 'C:\out\mix.csv' >/dev/null 2>&1
  check "$name without a host" 3 $?

  "$bin/quill-host" init >/dev/null || fail=1
  "$bin/quill-host" import "$data/ledger_mix.json" >/dev/null || fail=1
  "$bin/quill-host" login tester --select 7 >/dev/null || fail=1

  # 2: the folder is missing and nobody said to create it.
  "$prog" --dest 'C:\out\mix.csv' >/dev/null 2>&1
  check "$name missing folder" 2 $?
  [ -e "$QUILL_HOME/drive_c/out" ] && { echo "FAIL: $name created the folder after No"; fail=1; }

  # 1: exported with remarks; the files are the expected ones.
  out=$("$prog" --dest 'C:\out\mix.csv' --create-folders 2>&1)
  check "$name export" 1 $?
  d="$QUILL_HOME/drive_c/out"
  same "$name data file" "$data/mix_expected.csv" "$d/mix.csv"
  same "$name kind file" "$data/mix_expected.SSC" "$d/syurui.SSC"
  same "$name log" "$data/mix_expected_log.txt" "$d/Quill${name}SysErr.txt"
  case "$out" in
    *"Validation log: C:\\out\\Quill${name}SysErr.txt"*) ;;
    *) echo "FAIL: $name did not print its log"; fail=1 ;;
  esac

  # --check: the same conversion and counts as the export, and no file of
  # the world created or changed; --quiet leaves only the summary line.
  listing() { ls -lAR --time-style=full-iso "$QUILL_HOME"; }
  before=$(listing)
  checked=$("$prog" --check --quiet 2>&1)
  check "$name check" 1 $?
  check "$name files after a check" "$before" "$(listing)"
  counts() { sed -n 's/^[^:]*: \([^;]*\).*/\1/p' | tail -1; }
  check "$name check counts" "$(printf '%s\n' "$out" | grep '^Summary: ' | counts)" \
    "$(printf '%s\n' "$checked" | grep '^Check (nothing written): ' | counts)"
  check "$name quiet check output lines" 1 "$(printf '%s\n' "$checked" | wc -l)"
  "$prog" --version | grep -q "^Quill${name}Export [0-9]" || { echo "FAIL: $name --version"; fail=1; }

  # 2: an existing file is kept without --overwrite.
  "$prog" --dest 'C:\out\mix.csv' >/dev/null 2>&1
  check "$name existing file" 2 $?
  [ "$name" = Tal ] && shared_folder_checks "$prog"

  # 4: the asset kind file cannot be replaced (a folder stands at its name);
  # the earlier files stay as they were and nothing of the run is left.
  mv "$d/syurui.SSC" "$d/kinds.keep"
  mkdir "$d/syurui.SSC"
  "$prog" --dest 'C:\out\mix.csv' --overwrite >/dev/null 2>&1
  check "$name unwritable kind file" 4 $?
  same "$name data file after a failure" "$data/mix_expected.csv" "$d/mix.csv"
  rmdir "$d/syurui.SSC"
  mv "$d/kinds.keep" "$d/syurui.SSC"
  left=$(ls -A "$d" | grep -c '^\.quill-')
  check "$name temporary files left" 0 "$left"

  # 0: a ledger without remarks; the empty log is not left behind.
  "$bin/quill-host" import /dev/stdin >/dev/null <<'JSON' || fail=1
{ "dataNo": 8, "companyName": "clean", "kinds": [],
  "assets": [ { "assetCode": "1", "kindNo": 5, "method": 6, "acquisitionCost": 1000 } ] }
JSON
  "$bin/quill-host" login tester --select 8 >/dev/null || fail=1
  (cd "$QUILL_HOME/drive_c" && "$prog" --dest clean/assets.csv --create-folders >/dev/null 2>&1)
  check "$name clean export" 0 $?
  [ -e "$QUILL_HOME/drive_c/clean/Quill${name}SysErr.txt" ] && { echo "FAIL: $name left an empty log"; fail=1; }
  [ -s "$QUILL_HOME/drive_c/clean/syurui.SSC" ] || { echo "FAIL: $name wrote no kind file"; fail=1; }

  rm -rf "$QUILL_HOME"
done
[ $fail -eq 0 ] && echo "e2e: all checks passed"
exit $fail
