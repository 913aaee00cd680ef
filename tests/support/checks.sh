# Checks shared by the shell tests, to be sourced. Each failing check prints
# one FAIL line and sets fail=1; the script ends with `exit $fail`.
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
