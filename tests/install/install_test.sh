#!/usr/bin/env bash
# The product as a user installs it. Builds the Debian package from a build
# folder, unpacks it into a throw-away root, and from that root alone:
# generates a ledger with the installed quill-host, exports it in batch mode
# with each edition's command and compares the files byte for byte with what
# the build tree's programs write; checks that the compatibility check passes
# (and fails once VuzuroduDef.ini is gone), that the drive C viewer link
# points at the installed quill-logview and that the viewer opens the log
# through it, that every program's --version is the package's version; then
# does the same export from a `cmake --install` tree, validates the desktop
# launchers and runs lintian on the package.
#
# Usage: install_test.sh BUILD_DIR REFERENCE_BIN_DIR
#   BUILD_DIR           the build folder to package and install (Release)
#   REFERENCE_BIN_DIR   the bin folder of a build whose output is the reference
# Prints one line per failed check and a closing summary; exit status 1 when
# anything failed.
set -u
build=$(cd "$1" && pwd)
ref=$(cd "$2" && pwd)
work=$(mktemp -d /tmp/quill-install-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail=0
checks=0
failed=0
bad() { echo "FAIL: $*"; fail=1; failed=$((failed + 1)); }
check() {  # check WHAT EXPECTED ACTUAL
  checks=$((checks + 1))
  [ "$2" = "$3" ] || bad "$1: expected '$2', got '$3'"
}

# The package.
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$(ls "$build"/quill_*.deb | head -1)
version=$(dpkg-deb -f "$deb" Version)
echo "package: $(basename "$deb") (version $version)"
dpkg-deb -c "$deb" | awk '{print $6 ($7 ? " " $7 " " $8 : "")}' | sed 's|^\./|/|' >"$work/files"
for f in /usr/bin/quill-host /usr/bin/quill-tal-export /usr/bin/quill-mir-export /usr/bin/quill-sev-export \
         /usr/lib/quill/QuillTalExport /usr/lib/quill/QuillMirExport /usr/lib/quill/QuillSevExport \
         /usr/lib/quill/quill-logview /usr/lib/quill/VuzuroduDef.ini /usr/share/doc/quill/copyright \
         /usr/share/applications/quill-tal-export.desktop /usr/share/icons/hicolor/scalable/apps/quill.svg; do
  checks=$((checks + 1))
  grep -q "^$f\( \|$\)" "$work/files" || bad "the package lacks $f"
done
echo "package files:"
sed 's/^/  /' "$work/files"
root="$work/root"
mkdir -m 700 "$work/xdg"
dpkg-deb -x "$deb" "$root"

# Nothing installed refers to the build or source folder.
src=$(cd "$(dirname "$0")/../.." && pwd)
checks=$((checks + 1))
leaks=$(grep -rlaF -e "$build" -e "$src" "$root" || true)
[ -z "$leaks" ] && [ "$src" != / ] || bad "installed files naming the build or source folder: $leaks"

# Runs a command with nothing of the build tree or the caller's settings:
# a fresh home, the installed commands first on the PATH, no display.
export QUILL_TODAY=20210405
clean_env() {  # clean_env HOME BIN_DIR COMMAND...
  local home=$1 bin=$2
  shift 2
  env -i PATH="$bin:/usr/bin:/bin" HOME="$work" QUILL_HOME="$home" QUILL_TODAY="$QUILL_TODAY" \
    XDG_RUNTIME_DIR="$work/xdg" LANG=C.UTF-8 "$@"
}

# A generated ledger exported by every edition; the reference is the same
# export by the build tree's programs. exported LABEL HOST_CMD PROGRAM...
export_all() {  # export_all LABEL BIN_DIR PROGRAM_FOR_Tal PROGRAM_FOR_Mir PROGRAM_FOR_Sev
  local label=$1 bin=$2
  shift 2
  local editions=(Tal Mir Sev) i=0
  for prog in "$@"; do
    local name=${editions[$i]}
    i=$((i + 1))
    local home="$work/$label-$name"
    clean_env "$home" "$bin" quill-host init >/dev/null 2>&1 || bad "$label: quill-host init"
    clean_env "$home" "$bin" quill-host generate --assets 300 --seed 7 --data-no 2 >/dev/null 2>&1 ||
      bad "$label: quill-host generate"
    clean_env "$home" "$bin" quill-host login tester --select 2 >/dev/null 2>&1 || bad "$label: quill-host login"
    clean_env "$home" "$bin" "$prog" --dest 'C:\out\assets.csv' --create-folders >"$work/$label-$name.out" 2>&1
    local rc=$?
    checks=$((checks + 1))
    case $rc in
      0 | 1) ;;
      3) bad "$label $name: exit 3 (no host, or the compatibility check failed): $(head -3 "$work/$label-$name.out")" ;;
      *) bad "$label $name: exit $rc: $(head -3 "$work/$label-$name.out")" ;;
    esac
  done
}
same_output() {  # same_output LABEL
  for name in Tal Mir Sev; do
    local a="$work/ref-$name/drive_c/out" b="$work/$1-$name/drive_c/out"
    checks=$((checks + 1))
    [ -s "$a/assets.csv" ] || { bad "reference $name wrote no data file"; continue; }
    for f in $(ls "$a"); do
      cmp -s "$a/$f" "$b/$f" || bad "$1 $name: $f differs from the build tree's"
    done
    check "$1 $name: files written" "$(ls "$a" | tr '\n' ' ')" "$(ls "$b" 2>/dev/null | tr '\n' ' ')"
  done
}

export_all ref "$ref" "$ref/QuillTalExport" "$ref/QuillMirExport" "$ref/QuillSevExport"
export_all deb "$root/usr/bin" quill-tal-export quill-mir-export quill-sev-export
same_output deb

# The log viewer: drive C's Wordpad.exe is a link to the installed viewer,
# and the viewer shows the log through it. It stays open until closed (124:
# still open at the timeout); a log it cannot read is reported on standard
# error before its message box.
viewer_link="$work/deb-Tal/drive_c/Program Files/Windows NT/Accessories/Wordpad.exe"
check "viewer link" "$(realpath "$root/usr/lib/quill/quill-logview")" "$(readlink "$viewer_link")"
# quill-host, in bin/, lays the link out the same way (it finds the viewer
# through the viewer's command link).
clean_env "$work/host-only" "$root/usr/bin" quill-host init >/dev/null 2>&1
check "viewer link laid out by quill-host" "$(realpath "$root/usr/lib/quill/quill-logview")" \
  "$(readlink "$work/host-only/drive_c/Program Files/Windows NT/Accessories/Wordpad.exe")"
viewer() {  # viewer WINPATH: prints the status and what went to standard error
  clean_env "$work/deb-Tal" "$root/usr/bin" QT_QPA_PLATFORM=offscreen \
    timeout 5 "$viewer_link" "$1" 2>"$work/viewer.err" >/dev/null
  echo "$? $(grep -m1 '^quill-logview' "$work/viewer.err")"
}
if [ -e "$work/deb-Tal/drive_c/out/QuillTalSysErr.txt" ]; then
  check "viewer showing the log" "124 " "$(viewer 'C:\out\QuillTalSysErr.txt')"
else
  bad "the Tal export left no validation log to show"
fi
case $(viewer 'C:\out\no-such-log.txt') in
  "124 quill-logview: "*) ;;
  *) bad "the viewer did not report a missing log: $(cat "$work/viewer.err")" ;;
esac

# The compatibility check reads the installed file: without it the run stops.
mv "$root/usr/lib/quill/VuzuroduDef.ini" "$work/VuzuroduDef.ini"
clean_env "$work/deb-Tal" "$root/usr/bin" quill-tal-export --dest 'C:\out2\a.csv' --create-folders >/dev/null 2>&1
check "export without VuzuroduDef.ini" 3 $?
mv "$work/VuzuroduDef.ini" "$root/usr/lib/quill/VuzuroduDef.ini"

# Versions.
for cmd in quill-host quill-tal-export quill-mir-export quill-sev-export quill-logview; do
  out=$(clean_env "$work/deb-Tal" "$root/usr/bin" "$cmd" --version 2>&1 | head -1)
  check "$cmd --version (last word of the first line)" "$version" "${out##* }"
done

# cmake --install into another prefix gives the same product.
prefix="$work/prefix/opt/quill"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; bad "cmake --install"; }
export_all inst "$prefix/bin" quill-tal-export quill-mir-export quill-sev-export
same_output inst

# Launchers and package.
checks=$((checks + 1))
if desktop-file-validate "$root"/usr/share/applications/*.desktop; then
  echo "desktop-file-validate: $(ls "$root"/usr/share/applications | tr '\n' ' ')valid"
else
  bad "desktop-file-validate"
fi
lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1
checks=$((checks + 1))
grep -q '^E:' "$work/lintian.log" && bad "lintian reports errors"
echo "lintian: $(grep -c '^E:' "$work/lintian.log") errors, $(grep -c '^W:' "$work/lintian.log") warnings"
grep -E '^[EW]:' "$work/lintian.log" | sed 's/^/  /'

if [ "$fail" -eq 0 ]; then
  echo "install test: $checks checks passed"
else
  echo "install test: $failed of $checks checks failed"
fi
exit $fail
