#!/usr/bin/env bash
# Sets up, builds and runs every test.
#   scripts/test.sh              the normal build, in build/
#   scripts/test.sh --sanitize   the same suite built with clang under AddressSanitizer (leak
#                                checks on) and UndefinedBehaviorSanitizer, in build-asan/; any
#                                finding fails the test that caused it
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--sanitize" ]; then
  scripts/setup.sh --sanitize
  source scripts/sanitizer-env.sh
  cd build-asan
  ctest -j"$(nproc)" --output-on-failure --timeout 600
  exit 0
fi
scripts/setup.sh
cd build
ctest -j"$(nproc)" --output-on-failure --timeout 300
