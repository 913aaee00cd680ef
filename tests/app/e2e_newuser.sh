#!/usr/bin/env bash
# End to end, a new user's path: a fresh QUILL_HOME with the README's drive
# map, init, a ledger imported with warnings (and refused with --strict, and
# in the wrong encoding), login, export, show -> import giving byte-identical
# exports, remove and logout.
# Usage: e2e_newuser.sh BIN_DIR SOURCE_DIR
set -u
. "$2/tests/support/checks.sh"

export QUILL_TODAY=20210405
work=$(mktemp -d /tmp/quill-newuser-XXXXXX)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
export QUILL_HOME="$work/home"
host="$bin/quill-host"
prog="$bin/QuillTalExport"
err="$work/err.txt"
out="$work/out.txt"

# An export against a home that does not exist fails and creates nothing.
"$prog" --dest 'C:\out\a.csv' >/dev/null 2>"$err"
check "export without a home" 3 $?
[ -e "$QUILL_HOME" ] && { echo "FAIL: the export created $QUILL_HOME"; fail=1; }

# The README's drive map: C elsewhere, a removable D, a share; Z stays.
mkdir -p "$QUILL_HOME"
cat >"$QUILL_HOME/drives.ini" <<INI
[Drives]
C=fixed,$work/quill-c
D=removable,$work/stick
[Shares]
\\\\server\\share=$work/share
INI
"$host" init >"$out" 2>"$err"
check "init" 0 $?
has "init names the database" "$out" "quill-host: created an empty host database at $QUILL_HOME/host.db"
has "init explains the missing drive C" "$err" "which does not exist"
[ -e "$work/quill-c" ] && { echo "FAIL: init created drive C outside the home"; fail=1; }
mkdir -p "$work/quill-c"

# A ledger with odd values: warnings, still imported; --strict refuses it.
ledger="$work/ledger.json"
cat >"$ledger" <<'JSON'
{ "dataNo": 3, "companyName": "新規株式会社", "periodStart": 20210401, "periodEnd": 20220331,
  "kinds": [ { "kindNo": 5, "kindName": "工具器具備品", "defaultMethod": 6 } ],
  "assets": [
    { "assetCode": "1", "kindNo": 5, "assetName": "パソコン", "method": 42, "acquisitionCost": 300000 },
    { "assetCode": "2", "kindNo": 5, "assetName": "机", "method": 6, "acquisitionDate": 20231341,
      "acquisitionCost": "120000.5" } ] }
JSON
"$host" import --strict "$ledger" >"$out" 2>"$err"
check "strict import" 1 $?
has "strict import refuses" "$err" "refused: 2 values"
"$host" import "$ledger" >"$out" 2>"$err"
check "import with warnings" 0 $?
has "warning names the key" "$err" "quill-host: warning: $ledger: assets[0] (assetCode \"1\"): method: 42, expected a depreciation method 1 to 8"
has "import summary" "$out" "2 values that the accounting application would not normally hold, imported as they are"
# The same ledger in Shift_JIS: the message says how to convert it.
iconv -f UTF-8 -t CP932 "$ledger" >"$work/sjis.json"
"$host" import "$work/sjis.json" >/dev/null 2>"$err"
check "Shift_JIS import" 1 $?
has "Shift_JIS message" "$err" "iconv -f CP932 -t UTF-8 in.json > out.json"

"$host" login newuser --select 3 >/dev/null || fail=1
"$prog" --dest 'C:\out\a.csv' --create-folders >"$out" 2>"$err"
status=$?
[ "$status" -le 1 ] || { echo "FAIL: export: status $status"; cat "$err"; fail=1; }
[ -s "$work/quill-c/out/a.csv" ] || { echo "FAIL: no export on drive C"; fail=1; }

# Without drive Z the programs lie on no drive: batch mode says so.
printf '[Drives]\nC=fixed,%s\nZ=none\n' "$work/quill-c" >"$QUILL_HOME/drives.ini"
"$prog" --dest 'C:\out\b.csv' --create-folders >/dev/null 2>"$err"
check "export without drive Z" 3 $?
has "compatibility reason" "$err" "compatibility check failed: the programs' folder $bin lies on no drive"
rm "$QUILL_HOME/drives.ini"

# show -> import is exact: the exports before and after are byte-identical.
export_to() {  # export_to DIR
  "$prog" --dest "C:\\$1\\assets.csv" --create-folders --overwrite >/dev/null 2>&1
  [ "$?" -le 1 ] || { echo "FAIL: export to $1"; fail=1; }
}
"$host" demo >/dev/null 2>&1 || fail=1  # starts the database afresh with data set 1
"$host" import "$data/ledger_mix.json" >/dev/null 2>&1 || fail=1
"$host" generate --assets 300 --seed 4 --data-no 12 >/dev/null || fail=1
c="$QUILL_HOME/drive_c"
for no in 1 7 12; do
  "$host" login newuser --select $no >/dev/null || fail=1
  export_to "before$no"
  "$host" show $no >"$work/shown$no.json" || fail=1
  "$host" remove $no >"$out" || fail=1
  has "remove $no" "$out" "quill-host: removed data set $no"
  "$host" import "$work/shown$no.json" >/dev/null 2>&1 || fail=1
  export_to "after$no"
  for f in "$c/before$no"/*; do
    same "data set $no after show and import" "$f" "$c/after$no/$(basename "$f")"
  done
done

# Housekeeping: after logout nobody is logged in and the export says so.
"$host" logout >"$out" || fail=1
has "logout" "$out" "quill-host: logged out newuser"
"$prog" --dest 'C:\out\c.csv' >/dev/null 2>"$err"
check "export after logout" 3 $?
has "nobody logged in" "$err" "quill-host: nobody is logged in"
"$host" list >"$out"
has "list names the database" "$out" "database: $QUILL_HOME/host.db"

[ $fail -eq 0 ] && echo "e2e new user: all checks passed"
exit $fail
