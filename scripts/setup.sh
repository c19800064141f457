#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing) and configures and
# builds the project in build/. Safe to rerun: the build is incremental.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ccache pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libssl-dev libbox2d-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libpng-dev libcurl4-openssl-dev libsqlite3-dev fonts-dejavu-core
)

# --sanitize: the sanitizer build in build-asan/ (clang, AddressSanitizer with leak checks,
# UndefinedBehaviorSanitizer and the libFuzzer targets), which needs clang and its runtimes.
SANITIZE=0
if [ "${1:-}" = "--sanitize" ]; then
  SANITIZE=1
  PACKAGES+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

if [ "$SANITIZE" = 1 ]; then
  CC=clang CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DGAME_SANITIZE=ON -DGAME_FUZZ=ON > /dev/null
  cmake --build build-asan -j"$(nproc)"
  exit 0
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j"$(nproc)"
