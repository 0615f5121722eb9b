#!/bin/bash
# The test command: installs what is missing, builds, starts a private PostgreSQL server on
# loopback when none is configured, runs the whole suite on SQLite and on PostgreSQL, and stops
# what it started. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
tools/deps.sh
tools/build.sh

export QT_QPA_PLATFORM=offscreen
export SALON_TEST_REQUIRE_PG=1
STARTED_PG=""
PGBIN="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"

stop_pg() {
  if [ -n "$STARTED_PG" ]; then
    as_pg "$PGBIN/pg_ctl" -D "$PGDATA_DIR" -m immediate stop >/dev/null 2>&1 || true
  fi
}
as_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

if [ -z "${SALON_TEST_PG_SERVER:-}" ]; then
  # A private server: its data folder under the build tree, listening on loopback only.
  PGROOT="$ROOT/build/pgtest"
  PGDATA_DIR="$PGROOT/data"
  PGPORT_TEST="${SALON_TEST_PG_PORT:-55433}"
  rm -rf "$PGROOT"
  mkdir -p "$PGROOT"
  if [ "$(id -u)" -eq 0 ]; then chown postgres "$PGROOT"; fi
  PWFILE="$PGROOT/pw"
  TESTPW="$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')"
  echo "$TESTPW" > "$PWFILE"
  chmod 644 "$PWFILE"
  as_pg "$PGBIN/initdb" -D "$PGDATA_DIR" -U salon_test --pwfile="$PWFILE" -A scram-sha-256 -E UTF8 --locale=C.UTF-8 >/dev/null
  rm -f "$PWFILE"
  as_pg "$PGBIN/pg_ctl" -D "$PGDATA_DIR" -l "$PGROOT/server.log" -w \
     -o "-p $PGPORT_TEST -c listen_addresses=127.0.0.1 -k $PGROOT -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" start >/dev/null
  STARTED_PG=1
  trap stop_pg EXIT
  PASSFILE="$ROOT/build/pgtest.pass"
  echo "127.0.0.1:$PGPORT_TEST:*:salon_test:$TESTPW" > "$PASSFILE"
  chmod 600 "$PASSFILE"
  export SALON_TEST_PG_SERVER="127.0.0.1:$PGPORT_TEST"
  export SALON_TEST_PG_USER=salon_test
  export SALON_TEST_PG_PASSFILE="$PASSFILE"
fi
echo "Data tests run on SQLite and on PostgreSQL ($SALON_TEST_PG_SERVER)"
cd build
set +e
ctest --output-on-failure -j "$(nproc)" --timeout 900
status=$?
grep -h "^Data tests:" Testing/Temporary/LastTest.log | awk '{s+=$3; p+=$6; k+=$9} END {printf "Data tests in all: %d on SQLite, %d on PostgreSQL, %d skipped\n", s, p, k}'
exit $status
