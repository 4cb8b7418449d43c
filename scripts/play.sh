#!/usr/bin/env bash
# Installs what is missing, builds Ore Rush and starts the game in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec "${BUILD_DIR:-build}/orerush" "$@"
