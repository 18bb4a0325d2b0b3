#!/usr/bin/env bash
# Prepares everything (packages, build, the local Firebird server and the tests' login)
# and runs the whole test suite.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUELMIRA_BUILD_DIR:-$here/build}"
bash "$here/scripts/prepare.sh"
# Assigned first, so that a server that cannot be started or logins that cannot be made
# stop the run here (an eval of a failed substitution would go on without a server).
server_env="$(bash "$here/scripts/firebird-server.sh")"
eval "$server_env"
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
