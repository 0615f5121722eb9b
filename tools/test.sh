#!/bin/bash
# The test command: installs what is missing, builds, starts a private PostgreSQL server on
# loopback when none is configured, runs the whole suite on SQLite and on PostgreSQL, and stops
# what it started. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
tools/deps.sh
# The build's one configuration has warnings as errors: a warning fails it as CI would.
tools/build.sh

export QT_QPA_PLATFORM=offscreen
export SALON_TEST_REQUIRE_PG=1
STARTED_PG=""
PGBIN="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"

PGROOT=""
stop_pg() {
  if [ -n "$STARTED_PG" ]; then
    as_pg "$PGBIN/pg_ctl" -D "$PGROOT/data" -m immediate stop >/dev/null 2>&1 || true
    rm -f "$ROOT/build/pgtest.pass"
  fi
  if [ -n "$PGROOT" ]; then rm -rf "$PGROOT"; fi
}
# The server's programs run as its own user from its own folder: the checkout may lie in a folder
# that user cannot enter (a home of mode 0700).
as_pg() {
  if [ "$(id -u)" -eq 0 ]; then (cd "$PGROOT" && runuser -u postgres -- "$@"); else (cd "$PGROOT" && "$@"); fi
}

if [ -z "${SALON_TEST_PG_SERVER:-}" ]; then
  # A private server listening on loopback only, its data folder and socket in a private folder
  # under /tmp owned by the server's user, wherever the checkout lies.
  PGPORT_TEST="${SALON_TEST_PG_PORT:-55433}"
  PGROOT="$(mktemp -d /tmp/salon-pgtest.XXXXXX)"
  trap stop_pg EXIT
  chmod 700 "$PGROOT"
  if [ "$(id -u)" -eq 0 ]; then chown postgres: "$PGROOT"; fi
  PWFILE="$PGROOT/pw"
  TESTPW="$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')"
  (umask 077; echo "$TESTPW" > "$PWFILE")
  if [ "$(id -u)" -eq 0 ]; then chown postgres: "$PWFILE"; fi
  as_pg "$PGBIN/initdb" -D "$PGROOT/data" -U salon_test --pwfile="$PWFILE" -A scram-sha-256 -E UTF8 --locale=C.UTF-8 >/dev/null
  rm -f "$PWFILE"
  as_pg "$PGBIN/pg_ctl" -D "$PGROOT/data" -l "$PGROOT/server.log" -w \
     -o "-p $PGPORT_TEST -c listen_addresses=127.0.0.1 -k $PGROOT -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" start >/dev/null \
     || { cat "$PGROOT/server.log" >&2; exit 1; }
  STARTED_PG=1
  PASSFILE="$ROOT/build/pgtest.pass"
  (umask 077; echo "127.0.0.1:$PGPORT_TEST:*:salon_test:$TESTPW" > "$PASSFILE")
  export SALON_TEST_PG_SERVER="127.0.0.1:$PGPORT_TEST"
  export SALON_TEST_PG_USER=salon_test
  export SALON_TEST_PG_PASSFILE="$PASSFILE"
fi
echo "Data tests run on SQLite and on PostgreSQL ($SALON_TEST_PG_SERVER)"
cd build
set +e
ctest --output-on-failure -j "$(nproc)" --timeout 900
status=$?
# Every benchmark at a small size: a smoke run that must end well, never a timed test.
for bench in bench/bench_*; do
  [ -f "$bench" ] && [ -x "$bench" ] || continue
  echo "Smoke run: $bench"
  if ! "$bench" 20 >"bench-smoke.log" 2>&1; then
    cat bench-smoke.log >&2
    echo "Benchmark $bench failed its smoke run" >&2
    status=1
  fi
done
grep -h "^Data tests:" Testing/Temporary/LastTest.log | awk '{s+=$3; p+=$6; k+=$9} END {printf "Data tests in all: %d on SQLite, %d on PostgreSQL, %d not run\n", s, p, k}'
exit $status
