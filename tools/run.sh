#!/usr/bin/env bash
# Builds Velmora (the release build) and starts it, after installing what
# building and running it need. Arguments go to Velmora.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh run
source tools/lib/preset.sh
configure_and_build release -- --target Velmora
# Installed beside the build, as a user gets it: the program is wherever the
# install rules put it, and no build-tree path is assumed here.
cmake --install build/release --prefix build/release/installed >/dev/null

# Without a display Velmora says so in one line and exits with status 1.
exec build/release/installed/bin/Velmora "$@"
