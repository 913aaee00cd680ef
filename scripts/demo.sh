#!/usr/bin/env bash
# Builds the programs and runs the demo export: a fresh stand-in host with
# the demo company, exported in batch mode into a temporary world. Only the
# programs are built (no test, no benchmark); the folder is configured as
# scripts/test.sh configures its plain build, which then builds the rest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILL_WERROR=ON
cmake --build build -j"$(nproc)" --target quill_programs

bin="$PWD/build/bin"
export QUILL_HOME
QUILL_HOME=$(mktemp -d /tmp/quill-demo-XXXXXX)
echo
echo "== Demo host in $QUILL_HOME"
"$bin/quill-host" demo
"$bin/quill-host" list
echo
echo "== Export to C:\\Export\\assets.csv (drive C is $QUILL_HOME/drive_c)"
# The demo ledger draws remarks on purpose, so the export ends with status 1.
set +e
"$bin/QuillTalExport" --dest 'C:\Export\assets.csv' --create-folders
status=$?
set -e
echo
echo "== Exit status $status (0 clean, 1 with remarks, 2 refused, 3 no host, 4 failed)"
echo "== Files written:"
ls -l "$QUILL_HOME/drive_c/Export"
echo
echo "== First lines of the asset data file (CP932, shown in UTF-8):"
head -n 9 "$QUILL_HOME/drive_c/Export/assets.csv" | iconv -f CP932 -t UTF-8 | cut -c 1-160
echo
echo "== Asset kind file:"
iconv -f CP932 -t UTF-8 "$QUILL_HOME/drive_c/Export/syurui.SSC"
[ "$status" -le 1 ]
