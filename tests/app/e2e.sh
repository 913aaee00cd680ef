#!/usr/bin/env bash
# End to end: a ledger imported with quill-host and exported in batch mode by
# each of the three programs; the files are compared byte for byte with the
# expected ones, and every exit status is reached.
# Usage: e2e.sh BIN_DIR SOURCE_DIR
set -u
bin=$(cd "$1" && pwd)
src=$2
data="$src/tests/export/data"
fail=0
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: expected $2, got $3"
    fail=1
  fi
}
same() {  # same WHAT EXPECTED_FILE ACTUAL_FILE
  if ! cmp -s "$2" "$3"; then
    echo "FAIL: $1 differs from $(basename "$2")"
    fail=1
  fi
}

export QUILL_TODAY=20210405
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

  # 4: the asset kind file cannot be written (a folder stands where its
  # temporary file goes); the earlier files stay as they were.
  mkdir "$d/syurui.SSC.quilltmp"
  "$prog" --dest 'C:\out\mix.csv' --overwrite >/dev/null 2>&1
  check "$name unwritable kind file" 4 $?
  same "$name data file after a failure" "$data/mix_expected.csv" "$d/mix.csv"
  rmdir "$d/syurui.SSC.quilltmp"
  left=$(ls -A "$d" | grep -c quilltmp)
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
