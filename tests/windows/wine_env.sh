# Sourced by the Windows tests: a throw-away Wine prefix with the Japanese
# ANSI code page, quiet, without the offers to install Mono or Gecko. The
# prefix and every process in it go when the script ends.
#   wine_setup [transient]     makes the prefix (WINEPREFIX) and starts it,
#                              with one wineserver kept for the whole script
#                              (not one started anew after each idle spell);
#                              transient: the server ends with the prefix's
#                              last process, so `wineserver -w` waits for them
#   winpath_w POSIX_PATH       the Windows form of a path (Z:\...)
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
export WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
export WINEARCH=win64

wine_setup() {
  WINEPREFIX=$(mktemp -d /tmp/quill-wine-XXXXXX)
  export WINEPREFIX
  trap 'wineserver -k >/dev/null 2>&1; wineserver -w >/dev/null 2>&1; rm -rf "$WINEPREFIX"' EXIT
  [ "${1:-}" = transient ] || wineserver -p
  wineboot -i >/dev/null 2>&1
}

winpath_w() { winepath -w "$1" 2>/dev/null; }
