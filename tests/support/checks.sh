# The start of the end-to-end scripts, sourced as `. "$2/tests/support/checks.sh"`
# by a script called with BIN_DIR SOURCE_DIR: sets bin (absolute), src and data
# (the export tests' ledgers and expected files), and gives the checks. Each
# failing check prints one FAIL line and sets fail=1; the script ends with
# `exit $fail`.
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
has() {  # has WHAT FILE TEXT
  grep -qF -- "$3" "$2" || { echo "FAIL: $1: no \"$3\" in:"; cat "$2"; fail=1; }
}
