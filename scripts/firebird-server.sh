#!/usr/bin/env bash
# Starts the local Firebird server on loopback when it is not running, and makes sure the
# logins the tests use exist. Prints the shell assignments of QUELMIRA_TEST_FB_* for eval.
# The tests' login has a random password of its own (below); a second login, whose
# password holds a letter outside ASCII, shows that such a password reaches the server
# whatever the locale. The administrator's password is never needed (the users are
# created through the embedded engine while the server is down, or with the
# administrator's login the package wrote).
set -euo pipefail
user="${QUELMIRA_TEST_FB_USER:-quelmira_test}"
# The password is random, made once per machine and kept outside the repository, so that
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
# isql runs with the UTF-8 character set: the second password is stored as the UTF-8
# that clients send, whatever the locale this script runs under.
sql="create or alter user $user password '$password'; grant create database to user $user;
create or alter user $intl_user password '$intl_password'; commit;"

listening() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }

if listening; then
  if [ -r /etc/firebird/3.0/SYSDBA.password ]; then
    # shellcheck disable=SC1091
    . /etc/firebird/3.0/SYSDBA.password
    # The server refuses remote access to its security database: users are managed
    # through an attachment to a scratch database, dropped again at once.
    scratch="$(mktemp -d)"
    chmod 0777 "$scratch"
    printf "create database 'localhost:%s/users.fdb';\n%s\ndrop database;\n" "$scratch" "$sql" |
      ISC_USER="$ISC_USER" ISC_PASSWORD="$ISC_PASSWORD" isql-fb -q -ch UTF8 >&2
    rm -rf "$scratch"
  else
    echo "firebird-server.sh: the server runs but no administrator login is readable to create $user" >&2
    exit 1
  fi
else
  echo "$sql" | isql-fb -q -ch UTF8 -user SYSDBA "$security" >&2
  chown -R firebird:firebird /var/lib/firebird/3.0/system
  mkdir -p /run/firebird3.0 && chown firebird:firebird /run/firebird3.0
  rm -f /run/firebird3.0/fb_guard
  runuser -u firebird -- /usr/sbin/fbguard -daemon -forever -pidfile /run/firebird3.0/fbguard.pid
  for _ in $(seq 1 50); do listening && break; sleep 0.2; done
  listening || { echo "firebird-server.sh: the server did not start" >&2; exit 1; }
fi
echo "export QUELMIRA_TEST_FB_HOST=localhost QUELMIRA_TEST_FB_USER=$user QUELMIRA_TEST_FB_PASSWORD=$password"
echo "export QUELMIRA_TEST_FB_INTL_USER=$intl_user QUELMIRA_TEST_FB_INTL_PASSWORD=$intl_password"
