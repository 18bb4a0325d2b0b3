#!/usr/bin/env bash
# Starts the local Firebird server on loopback when it is not running, and makes sure the
# logins the tests use exist. Prints the shell assignments of QUELMIRA_TEST_FB_* for eval.
# The tests' login has a random password of its own (below); a second login, whose
# password holds a letter outside ASCII, shows that such a password reaches the server
# whatever the locale. The administrator's password is never needed here (the users are
# created through the embedded engine while the server is down, or with the
# administrator's login the package wrote, which stays in the package's file).
#
# Run by a user other than root, the steps that need root go through sudo: writing the
# server's security database, its folders, starting it as the firebird user and reading
# the administrator's login. The tests' logins and their password file are the user's own.
set -euo pipefail
# Each user of the machine has logins of their own, named after the user id, so that test
# runs of different users never change each other's password.
user="${QUELMIRA_TEST_FB_USER:-quelmira_test_$(id -u)}"
# The password is random, made once per user and kept outside the repository, so that
# test runs started side by side do not change each other's login.
password_file="${QUELMIRA_TEST_FB_PASSWORD_FILE:-${XDG_CONFIG_HOME:-${HOME:-/root}/.config}/quelmirapv/test-login}"
if [ -z "${QUELMIRA_TEST_FB_PASSWORD:-}" ]; then
  if [ ! -s "$password_file" ]; then
    mkdir -p "$(dirname "$password_file")"
    (umask 077; head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n' > "$password_file")
  fi
  password="$(cat "$password_file")"
else
  password="$QUELMIRA_TEST_FB_PASSWORD"
fi
intl_user="${user}_intl"
intl_password="Contraseña-$password"
security=/var/lib/firebird/3.0/system/security3.fdb
admin_login=/etc/firebird/3.0/SYSDBA.password
# isql runs with the UTF-8 character set and reads its input through the C library's
# character type, which C.UTF-8 makes UTF-8 (under "C" it would store the "ñ" as "?"): the
# second password is stored as the UTF-8 that clients send, whatever the locale this script
# runs under. The statements (and the passwords in them) reach isql on its standard
# input, never on a command line.
sql="create or alter user $user password '$password'; grant create database to user $user;
create or alter user $intl_user password '$intl_password'; commit;"

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    echo "firebird-server.sh: the Firebird server's logins and start need root: run this as root or as a user with sudo rights" >&2
    return 1
  fi
}

listening() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }
wait_until_listening() {
  for _ in $(seq 1 50); do listening && return 0; sleep 0.2; done
  return 1
}

# Makes the logins through the running server, with the administrator's login the package
# wrote.
logins_through_server() {
  if ! as_root test -r "$admin_login"; then
    echo "firebird-server.sh: the server runs but no administrator login is readable to create $user" >&2
    return 1
  fi
  # The server refuses remote access to its security database: users are managed
  # through an attachment to a scratch database, dropped again at once. The server
  # writes it as its own user.
  scratch="$(mktemp -d)"
  trap 'rm -rf "$scratch"' EXIT
  chmod 0777 "$scratch"
  # A root shell reads the administrator's login from the package's file into isql's
  # environment alone.
  printf "create database 'localhost:%s/users.fdb';\n%s\ndrop database;\n" "$scratch" "$sql" |
    as_root sh -c '. "$1" && ISC_USER="$ISC_USER" ISC_PASSWORD="$ISC_PASSWORD" LC_ALL=C.UTF-8 exec isql-fb -q -ch UTF8' \
      sh "$admin_login" >&2
}

# While the server is down its security database opens with the embedded engine, which
# needs no password: the logins go straight in, then the server starts as its own user,
# detached from this script's output (an eval reads it) and terminal. The server turns
# the database names it is sent (UTF-8) into file names through its locale: it runs under
# C.UTF-8 whatever the locale of whoever starts it (sudo hands on none), so that a folder
# with letters outside ASCII opens.
logins_and_start() {
  echo "$sql" | as_root sh -c 'set -e
    LC_ALL=C.UTF-8 isql-fb -q -ch UTF8 -user SYSDBA "$1"
    chown -R firebird:firebird "$(dirname "$1")"
    mkdir -p /run/firebird3.0 && chown firebird:firebird /run/firebird3.0
    rm -f /run/firebird3.0/fb_guard
    LC_ALL=C.UTF-8 runuser -u firebird -- /usr/sbin/fbguard -daemon -forever -pidfile /run/firebird3.0/fbguard.pid \
      </dev/null >/dev/null 2>&1' \
    sh "$security"
}

if listening; then
  logins_through_server
elif said="$(logins_and_start 2>&1)"; then
  [ -z "$said" ] || printf '%s\n' "$said" >&2
  wait_until_listening || { echo "firebird-server.sh: the server did not start" >&2; exit 1; }
elif wait_until_listening; then
  # Another run was starting the server at the same moment, its engine holding the
  # security database: the logins go through the server it started.
  logins_through_server
else
  printf '%s\n' "$said" >&2
  echo "firebird-server.sh: the server did not start" >&2
  exit 1
fi
echo "export QUELMIRA_TEST_FB_HOST=localhost QUELMIRA_TEST_FB_USER=$user QUELMIRA_TEST_FB_PASSWORD=$password"
echo "export QUELMIRA_TEST_FB_INTL_USER=$intl_user QUELMIRA_TEST_FB_INTL_PASSWORD=$intl_password"
