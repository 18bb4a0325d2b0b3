#!/usr/bin/env bash
# Prepares everything (packages, build, the local Firebird server and the tests' login)
# and runs the whole test suite.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUELMIRA_BUILD_DIR:-$here/build}"
bash "$here/scripts/prepare.sh"
eval "$(bash "$here/scripts/firebird-server.sh")"
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
