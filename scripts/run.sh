#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up, writes the sample book once, and starts Orsavine beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
mkdir -p build/sample
[ -e build/sample/Vestorin.mdb ] || build/orsavine-book sample build/sample/Vestorin.mdb
cd build/sample
exec ../orsavine
