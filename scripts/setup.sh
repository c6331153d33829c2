#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages Orsavine needs (only those missing) and builds it in build/.
# Without an argument: what building and running the program and the book tool needs, and
# those two alone are built. With `tests`: also what the test set needs, and every target.
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-program}"

# mdbtools-dev lets the book tool convert Access books; the fonts are the page's faces.
packages=(build-essential cmake pkg-config qt6-base-dev libgl-dev libsqlite3-dev libfontconfig-dev
          mdbtools-dev fonts-liberation fonts-dejavu-core)
if [ "$mode" = tests ]; then
    # desktop-file-utils and appstream check the menu entry and the software-centre data;
    # build-essential brings dpkg-shlibdeps for the package; mdbtools checks the Access reader;
    # poppler-utils reads the printed PDF back; clang builds the fuzz targets and clang-format
    # checks the layout; libx11-dev and libxdamage-dev build the benchmarks; xvfb, xauth and
    # xdotool run the real-window test, and at-spi2-core, python3-pyatspi and dbus-x11 let it
    # read the forms as a screen reader does.
    packages+=(mdbtools poppler-utils desktop-file-utils appstream clang clang-format libx11-dev
               libxdamage-dev xvfb xauth xdotool at-spi2-core python3-pyatspi dbus-x11)
    # A local CUPS queue writing PDF files lets the printer test measure a real printable area.
    packages+=(cups printer-driver-cups-pdf)
    # Two syncthing instances on the loopback keep the book's folder equal in tst_syncfolder.
    packages+=(syncthing)
fi
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
        || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "These Debian packages are missing: ${missing[*]}" >&2
            echo "Install them as root, then run this script again:" >&2
            echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
            exit 1
        fi
        sudo="sudo"
    fi
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

if [ "$mode" = tests ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORSAVINE_WARNINGS_AS_ERRORS=ON \
        -DBUILD_TESTING=ON
    cmake --build build -j"$(nproc)"
else
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORSAVINE_WARNINGS_AS_ERRORS=ON
    cmake --build build -j"$(nproc)" --target orsavine orsavine-book
fi
