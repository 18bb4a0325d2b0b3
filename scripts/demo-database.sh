#!/usr/bin/env bash
# Creates the demo company database at the given path (e.g. .../datos/001/orbelon.fdb)
# with Firebird's embedded engine: no server is needed and no password (the embedded
# engine takes the user name as given). Tables, procedure and demo data come from db/.
# When the file exists already it is kept, and only gets the sales of today where it has
# none (db/demo-today.sql). Needs no root: the engine's lock files go to a lock folder of
# the user's own (below).
set -euo pipefail
if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: $0 <path-to-orbelon.fdb>" >&2
  exit 2
fi
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
target="$1"

# The embedded engine keeps its lock files in FIREBIRD_LOCK. Its default, /tmp/firebird,
# belongs to the server's user where a server runs, so each user gets a folder of their
# own unless FIREBIRD_LOCK is set. Every process that opens the demo database (the tool
# included) must use the same folder: run the tool with the same FIREBIRD_LOCK.
export FIREBIRD_LOCK="${FIREBIRD_LOCK:-/tmp/firebird-$(id -u)}"
mkdir -p "$FIREBIRD_LOCK"

# Single quotes inside isql literals are doubled.
sql_literal() { printf "'%s'" "${1//\'/\'\'}"; }

# A database made on an earlier day gets the sales of today, so that the day the tool
# proposes after login has something to post; everything else in it is left as it is.
if [ -e "$target" ]; then
  {
    echo "SET NAMES UTF8;"
    echo "CONNECT $(sql_literal "$target") USER 'SYSDBA';"
    echo "INPUT $(sql_literal "$here/db/demo-today.sql");"
  } | isql-fb -q -bail >&2
  exit 0
fi
mkdir -p "$(dirname "$target")"
target="$(cd "$(dirname "$target")" && pwd)/$(basename "$target")"

# Built under a temporary name and moved into place once complete, so that a failed run
# leaves no half-made database behind for the next run to take as done.
partial="$target.partial.$$"
trap 'rm -f "$partial"' EXIT
{
  echo "SET NAMES UTF8;"
  echo "CREATE DATABASE $(sql_literal "$partial") USER 'SYSDBA' DEFAULT CHARACTER SET WIN1252;"
  echo "INPUT $(sql_literal "$here/db/schema.sql");"
  echo "INPUT $(sql_literal "$here/db/demo-data.sql");"
  echo "INPUT $(sql_literal "$here/db/demo-today.sql");"
  echo "COMMIT;"
} | isql-fb -q -bail >&2
mv "$partial" "$target"
trap - EXIT
echo "demo company database: $target" >&2
