#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up, builds the Debian package build-deb/orsavine_<version>_<arch>.deb with
# Debian's hardening flags and installs it with apt.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# Every hardening feature dpkg-buildflags knows (stack protector, fortify, relro and bind-now,
# control-flow protection); CMake takes the flags from the environment on a first configure.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
rm -rf build-deb
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build build-deb -j"$(nproc)"
cd build-deb
cpack -G DEB
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y ./orsavine_*.deb
