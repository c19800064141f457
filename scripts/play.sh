#!/usr/bin/env bash
# Sets up, builds and runs the game. Any options are passed to the game (see README).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec build/game "$@"
