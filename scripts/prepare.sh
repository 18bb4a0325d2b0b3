#!/usr/bin/env bash
# Installs what is needed (Debian packages) and builds. Idempotent: packages already
# present are not fetched again, and the build only redoes what changed.
#
#   prepare.sh demo   for the demo: what building and running the tool needs, and the
#                     Spanish (Colombia) locale it runs in; builds the tool alone
#   prepare.sh        for the tests: the same, and also the Firebird server, Xvfb and
#                     xdotool; builds every program (the tool, the tests, the benchmark).
#                     The tests start the demo too: its locale is made here, so that the
#                     demo a test starts never asks for root.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUELMIRA_BUILD_DIR:-$here/build}"
purpose="${1:-tests}"

packages=(cmake g++ make pkg-config
          qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev fonts-dejavu-core fonts-liberation
          firebird3.0-server-core firebird3.0-utils firebird-dev libfbclient2)
targets=()
case "$purpose" in
  tests) packages+=(firebird3.0-server xvfb xauth xdotool locales) ;;
  demo) packages+=(locales); targets=(--target quelmirapv) ;;
  *) echo "usage: $0 [demo]" >&2; exit 2 ;;
esac

sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y "${missing[@]}"
fi

# The demo writes its dates as a Spanish (Colombia) workstation does; the C library gets
# that locale too, so that every part of the program agrees on it.
if ! locale -a 2>/dev/null | grep -qix 'es_CO\.utf-\?8'; then
  $sudo_cmd sh -c "sed -i 's/^# *es_CO.UTF-8 UTF-8\$/es_CO.UTF-8 UTF-8/' /etc/locale.gen
                   grep -qx 'es_CO.UTF-8 UTF-8' /etc/locale.gen || echo 'es_CO.UTF-8 UTF-8' >> /etc/locale.gen
                   locale-gen >/dev/null"
fi

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
