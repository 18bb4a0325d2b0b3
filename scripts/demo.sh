#!/usr/bin/env bash
# Installs what is needed, builds the tool (and nothing else), prepares a demo ERP
# installation in the user's data folder (no root needed for this part) and starts the
# tool against it.
#
#   <demo>/instalacion/SERVIDORES.cfg       server list (Windows-1252, CR LF)
#   <demo>/servidor/datos/001/orbelon.fdb   demo company "001" of the local server entry
#   <demo>/etc/HKEY_LOCAL_MACHINE.reg       registry file: "Directorio" = <demo>/instalacion
#   <demo>/etc/quelmirapv.ini               connection defaults
#
# with <demo> = ${XDG_DATA_HOME:-$HOME/.local/share}/quelmirapv-demo. Files that already
# exist are left as they are, so edits to the demo installation survive a new run.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUELMIRA_BUILD_DIR:-$here/build}"

bash "$here/scripts/prepare.sh" demo

demo="${XDG_DATA_HOME:-$HOME/.local/share}/quelmirapv-demo"
installation="$demo/instalacion"
server="$demo/servidor"
database="$server/datos/001/orbelon.fdb"
if ! printf '%s' "$demo" | iconv -f UTF-8 -t WINDOWS-1252 >/dev/null 2>&1; then
  echo "demo.sh: the server list holds Windows-1252 text, which cannot spell $demo;" \
       "set XDG_DATA_HOME to another folder" >&2
  exit 1
fi
mkdir -p "$installation" "$demo/etc" "$(dirname "$database")"

# The demo's files are written whole (through a temporary name) and only when missing.
servers="$installation/SERVIDORES.cfg"
registry="$demo/etc/HKEY_LOCAL_MACHINE.reg"
settings="$demo/etc/quelmirapv.ini"

# One entry a line, ended by CR LF, in Windows-1252 like the ERP installation writes it:
# the local server folder first, then a server reached over the network.
if [ ! -e "$servers" ]; then
  printf '%s\r\n' "$server" "localhost:/var/lib/firebird/3.0/data" |
    iconv -f UTF-8 -t WINDOWS-1252 >"$servers.new"
  mv "$servers.new" "$servers"
fi

# A registry export as the registry editor writes it (version 5, here in UTF-8).
if [ ! -e "$registry" ]; then
  escaped=${installation//\\/\\\\}
  escaped=${escaped//\"/\\\"}
  printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Talvik\\OrbelonERP2023]\r\n"Directorio"="%s"\r\n\r\n' \
    "$escaped" >"$registry.new"
  mv "$registry.new" "$registry"
fi

if [ ! -e "$settings" ]; then
  printf '[Orbelon]\nDatabase=%s\nUser_Name=SYSDBA\nPassword=\n' "$database" >"$settings.new"
  mv "$settings.new" "$settings"
fi

# The demo company database opens in the embedded engine, which lets one program at a
# time open a database: one demo runs at a time. The lock is taken here, before the
# database is touched, and held by the tool (this shell becomes it) until it closes; a
# second demo says that the first one runs and stops. Taken after the packages are
# installed, so that no service their installation starts can inherit it.
lock="$demo/demo.lock"
exec 9<>"$lock"
if ! flock -n 9; then
  running="$(cat "$lock" 2>/dev/null || true)"
  echo "demo.sh: a demo is already running${running:+ (process $running)} with $demo." \
       "Its company database opens in one program at a time: close that demo's window" \
       "(Esc) and start the demo again." >&2
  exit 1
fi
echo "$$" >"$lock"

if [ -f "$here/scripts/demo-database.sh" ]; then
  bash "$here/scripts/demo-database.sh" "$database"
fi

echo "Demo installation: $demo"
export XDG_CONFIG_DIRS="$demo/etc:${XDG_CONFIG_DIRS:-/etc/xdg}"
# The embedded engine must use the lock folder the demo database was made with.
export FIREBIRD_LOCK="${FIREBIRD_LOCK:-/tmp/firebird-$(id -u)}"
# Outside a desktop session (a login over ssh, root on a fresh machine) there is no
# runtime folder: the tool gets a private one of its own.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="${TMPDIR:-/tmp}/runtime-$(id -u)"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi
# The demo database reads day-first dates, as the tool writes them under a Spanish
# (Colombia) regional setting; a setting for every category (LC_ALL) would override it.
# Handed to the tool alone, so that this shell never tries the locale itself.
exec env -u LC_ALL LC_TIME="${QUELMIRA_DEMO_LC_TIME:-es_CO.UTF-8}" "$build/src/quelmirapv"
