#!/usr/bin/env bash
# Installs every Debian package that building, testing and playing Ore Rush needs.
# Safe to run any number of times: it only installs what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config      # toolchain
  libsdl2-dev libepoxy-dev libglm-dev               # window, GL loader, maths
  nlohmann-json3-dev libsqlite3-dev                 # JSON, key-value store
  libfreetype-dev libharfbuzz-dev fonts-wqy-microhei  # text shaping and the CJK font
  libpng-dev                                        # screenshots
  libgtest-dev libgmock-dev libbenchmark-dev        # tests and benchmarks
  xvfb xauth libgl1-mesa-dri                        # window test under a virtual display
  clang libclang-rt-14-dev                          # libFuzzer targets (scripts/fuzz.sh)
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "deps: all ${#packages[@]} packages present"
  exit 0
fi

echo "deps: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
