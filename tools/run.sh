#!/usr/bin/env bash
# Builds Velmora (the release build) and starts it, after installing what
# building and running it need. Arguments go to Velmora.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh run
mkdir -p build
cmake --preset release >build/release-configure.log 2>&1 || { cat build/release-configure.log >&2; exit 1; }
cmake --build --preset release --target Velmora -j "$(nproc)"
# Installed beside the build, as a user gets it: the program is wherever the
# install rules put it, and no build-tree path is assumed here.
cmake --install build/release --prefix build/release/installed >/dev/null

# Without a display Velmora says so in one line and exits with status 1.
exec build/release/installed/bin/Velmora "$@"
