#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up, builds the Debian package build/orsavine_<version>_<arch>.deb and
# installs it with apt.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cd build
rm -f orsavine_*.deb
cpack -G DEB
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y ./orsavine_*.deb
