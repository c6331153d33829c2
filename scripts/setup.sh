#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages Orsavine needs (only those missing) and builds it in build/.
set -euo pipefail
cd "$(dirname "$0")/.."

# desktop-file-utils and appstream check the menu entry and the software-centre data in the
# tests; build-essential brings dpkg-shlibdeps for the package; poppler-utils reads the
# printed PDF back in the tests; xvfb, xauth and xdotool run the real-window test, and
# at-spi2-core, python3-pyatspi and dbus-x11 let it read the forms as a screen reader does.
packages=(build-essential cmake pkg-config qt6-base-dev libgl-dev libsqlite3-dev libfontconfig-dev
          mdbtools-dev mdbtools poppler-utils fonts-liberation fonts-dejavu-core desktop-file-utils
          appstream clang libx11-dev xvfb xauth xdotool libxdamage-dev at-spi2-core python3-pyatspi dbus-x11)
# A local CUPS queue writing PDF files lets the printer test measure a real printable area.
packages+=(cups printer-driver-cups-pdf)
# Two syncthing instances on the loopback keep the book's folder equal in tst_syncfolder.
packages+=(syncthing)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
        || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORSAVINE_WARNINGS_AS_ERRORS=ON
cmake --build build -j"$(nproc)"
