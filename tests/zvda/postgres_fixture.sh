#!/usr/bin/env bash
# Starts or stops a private PostgreSQL server for the data-access tests: a new cluster in a
# temporary folder on a free loopback port, reached through the ODBC data source orrelin_test
# of the odbc.ini written beside this run's state.
#   postgres_fixture.sh start|stop STATE_DIR
set -eu
action=$1
state=$2
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
case $action in
start)
  mkdir -p "$state"
  data=$(mktemp -d /tmp/orrelin-pg.XXXXXX)
  [ "$(id -u)" -eq 0 ] && chown postgres "$data"
  echo "$data" >"$state/datadir"
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  as_owner "$bin/initdb" -D "$data/db" -U postgres --auth=trust -E UTF8 >"$state/initdb.log" 2>&1
  as_owner "$bin/pg_ctl" -D "$data/db" -l "$data/server.log" -w -t 60 \
    -o "-p $port -k $data -c listen_addresses=127.0.0.1 -c fsync=off" start >"$state/pg_ctl.log" 2>&1
  cat >"$state/odbc.ini" <<INI
[orrelin_test]
Driver=PostgreSQL ANSI
Servername=127.0.0.1
Port=$port
Database=postgres
Username=postgres
INI
  ;;
stop)
  data=$(cat "$state/datadir" 2>/dev/null || true)
  if [ -n "$data" ] && [ -d "$data/db" ]; then
    as_owner "$bin/pg_ctl" -D "$data/db" -m fast -w stop >/dev/null 2>&1 || true
    rm -rf "$data"
  fi
  rm -f "$state/datadir"
  ;;
esac
