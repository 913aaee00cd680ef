#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need,
# when they are missing. Safe to run again: it does nothing when all are there.
set -euo pipefail
pkgs=(
  cmake ninja-build g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev sqlite3 nlohmann-json3-dev
  qt6-base-dev qt6-base-dev-tools libqt6opengl6 fonts-ipafont-gothic qt6-translations-l10n
  clang libclang-rt-14-dev time
  # the Windows cross-build, and Wine, Xvfb and NSIS to run and pack it
  g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 nsis locales xvfb xauth x11-utils
  xdotool imagemagick unzip
  # what Wine loads itself to draw windows and text (recommended, not required)
  fonts-wine libfreetype6 libfontconfig1 libxrender1 libxi6 libxcursor1 libxrandr2 libxcomposite1
  libxfixes3 libxinerama1 libxxf86vm1 libgnutls30
  # packaging and the installed-layout test
  dpkg-dev desktop-file-utils lintian
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# Wine takes its ANSI code page from the locale: Japanese (932) with
# ja_JP.UTF-8, which Debian generates only when asked.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  echo "Generating the ja_JP.UTF-8 locale"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
