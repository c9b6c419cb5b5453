#!/usr/bin/env bash
# A private MariaDB server for the tests: bound to 127.0.0.1 on a free port, with a throwaway
# data folder and a user with a password. Works as root and without systemd.
#
#   tools/mariadb-test-server.sh start   starts it (stopping a stale one first) and prints
#                                        `export` lines for ORV_TEST_MYSQL_HOST, _PORT, _USER,
#                                        _PASSWORD and _DATADIR, to be eval'ed
#   tools/mariadb-test-server.sh stop    stops the server by its process id, removes its folder
#
# When the server cannot be started, `start` exits non-zero and prints an export of
# ORV_TEST_MYSQL_ERROR instead, so the MySQL tests fail with that reason rather than skip.
#
# The state file remembers the pid and the folder between the two calls.
set -euo pipefail

state="${TMPDIR:-/tmp}/orvanta-mariadb-test.state"
user=orvanta_test

log() { echo "mariadb-test-server: $*" >&2; }

# The state file has one line per server: "<owner pid> <server pid> <folder>". The owner is the
# shell that evaluates `start` (./test, or a developer's shell); a server whose owner has ended is
# stale and is stopped by the next start or stop, so test runs in parallel keep their servers.

# Stops the server `pid` of folder `dir` (only when that pid really is the mariadbd of that
# folder, since a pid may have been reused) and removes the folder.
stop_one() {
    local pid="$1" dir="$2"
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null &&
        tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q -- "--datadir=$dir/data"; then
        kill -TERM "$pid" 2>/dev/null || true
        for _ in $(seq 1 200); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.05
        done
        kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null || true
    fi
    case "$dir" in
        "${TMPDIR:-/tmp}"/orvanta-mariadb.*) rm -rf -- "$dir" ;;
    esac
}

# Stops the servers for which `$1 owner pid dir` answers true, and forgets them.
stop_where() {
    [ -f "$state" ] || return 0
    local keep owner pid dir
    keep=$(mktemp "${TMPDIR:-/tmp}/orvanta-mariadb-state.XXXXXX")
    while read -r owner pid dir; do
        [ -n "$pid" ] || continue
        if "$1" "$owner" "$pid" "$dir"; then
            stop_one "$pid" "$dir"
        else
            echo "$owner $pid $dir" >>"$keep"
        fi
    done <"$state"
    if [ -s "$keep" ]; then mv -f -- "$keep" "$state"; else rm -f -- "$keep" "$state"; fi
}

owner_gone() { ! kill -0 "$1" 2>/dev/null; }
stale_or_mine() { owner_gone "$1" || [ "$1" = "$PPID" ]; }
this_one_or_stale() {
    if [ -n "${ORV_TEST_MYSQL_DATADIR:-}" ]; then
        [ "$3" = "$ORV_TEST_MYSQL_DATADIR" ] || owner_gone "$1"
    else
        stale_or_mine "$@"
    fi
}

stop_server() { stop_where this_one_or_stale; }

free_port() {
    python3 - <<'PY' 2>/dev/null || echo $((20000 + RANDOM % 20000))
import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])
s.close()
PY
}

start_server() {
    # A server left by an ended run, or by an earlier start from this same shell, is stale.
    stop_where stale_or_mine
    local dir port password
    dir=$(mktemp -d "${TMPDIR:-/tmp}/orvanta-mariadb.XXXXXX")
    password=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)
    if ! mariadb-install-db --no-defaults --user="$(id -un)" --datadir="$dir/data" \
        --auth-root-authentication-method=socket --skip-test-db >"$dir/install.log" 2>&1; then
        log "mariadb-install-db failed:"
        tail -n 5 "$dir/install.log" >&2 || true
        rm -rf -- "$dir"
        echo "export ORV_TEST_MYSQL_ERROR='mariadb-install-db failed'"
        exit 1
    fi
    for attempt in 1 2 3; do
        port=$(free_port)
        mariadbd --no-defaults --user="$(id -un)" --datadir="$dir/data" \
            --socket="$dir/mysqld.sock" --port="$port" --bind-address=127.0.0.1 \
            --pid-file="$dir/mysqld.pid" --log-error="$dir/err.log" --skip-name-resolve \
            --innodb-buffer-pool-size=64M --character-set-server=utf8mb4 \
            --collation-server=utf8mb4_general_ci </dev/null >/dev/null 2>&1 &
        local pid=$!
        for _ in $(seq 1 600); do
            if mariadb-admin --no-defaults --socket="$dir/mysqld.sock" -uroot ping >/dev/null 2>&1; then
                break
            fi
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.05
        done
        if mariadb-admin --no-defaults --socket="$dir/mysqld.sock" -uroot ping >/dev/null 2>&1; then
            echo "$PPID $pid $dir" >>"$state"
            mariadb --no-defaults --socket="$dir/mysqld.sock" -uroot -e \
                "CREATE USER '$user'@'127.0.0.1' IDENTIFIED BY '$password';
                 GRANT ALL ON *.* TO '$user'@'127.0.0.1';"
            echo "export ORV_TEST_MYSQL_HOST=127.0.0.1"
            echo "export ORV_TEST_MYSQL_PORT=$port"
            echo "export ORV_TEST_MYSQL_USER=$user"
            echo "export ORV_TEST_MYSQL_PASSWORD=$password"
            echo "export ORV_TEST_MYSQL_DATADIR=$dir"
            return 0
        fi
        log "attempt $attempt on port $port failed:"
        tail -n 5 "$dir/err.log" >&2 || true
        kill -TERM "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf -- "$dir"
    echo "export ORV_TEST_MYSQL_ERROR='the private MariaDB server did not start (see $0)'"
    exit 1
}

case "${1:-}" in
    start) start_server ;;
    stop) stop_server ;;
    *) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
