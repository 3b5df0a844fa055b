# Private PostgreSQL 15 cluster for tests, benchmarks and the local sample setup.
# Source this file; it defines pgc_start, pgc_load, pgc_stop and exports PGC_* variables.
#   pgc_start          initdb into a fresh folder under /tmp, TLS on, 127.0.0.1 on a free port
#   pgc_load           role "corvanta", template databases loaded from database/, working copies
#   pgc_stop           stop the server and delete its folder (safe to call twice)

PGC_BIN=${PGC_BIN:-/usr/lib/postgresql/15/bin}
PGC_ROLE=${PGC_ROLE:-corvanta}

pgc_die() { echo "pgcluster: $*" >&2; return 1; }

# Runs a server binary as the cluster's owner: the server refuses to run as root.
pgc_as_owner() {
    if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

pgc_free_port() {
    /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

pgc_start() {
    [ -x "$PGC_BIN/initdb" ] || { pgc_die "PostgreSQL 15 server binaries not found in $PGC_BIN (run scripts/install-deps)"; return 1; }
    PGC_DIR=$(mktemp -d /tmp/corvanta-pg.XXXXXX) || return 1
    export PGC_DIR PGC_SOCKET="$PGC_DIR"
    openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj /CN=localhost \
        -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" \
        -keyout "$PGC_DIR/server.key" -out "$PGC_DIR/server.crt" >"$PGC_DIR/openssl.log" 2>&1 \
        || { cat "$PGC_DIR/openssl.log" >&2; pgc_die "cannot make the TLS certificate"; return 1; }
    chmod 600 "$PGC_DIR/server.key"
    chmod 755 "$PGC_DIR"
    [ "$(id -u)" = 0 ] && chown -R postgres: "$PGC_DIR"
    pgc_as_owner "$PGC_BIN/initdb" -D "$PGC_DIR/data" -U postgres --auth-local=trust \
        --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 -N >"$PGC_DIR/initdb.log" 2>&1 \
        || { cat "$PGC_DIR/initdb.log" >&2; pgc_die "initdb failed"; return 1; }
    local attempt
    for attempt in 1 2 3 4 5; do
        PGC_PORT=$(pgc_free_port)
        export PGC_PORT
        cat >>"$PGC_DIR/data/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
port = $PGC_PORT
unix_socket_directories = '$PGC_DIR'
ssl = on
ssl_cert_file = '$PGC_DIR/server.crt'
ssl_key_file = '$PGC_DIR/server.key'
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 200
CONF
        if pgc_as_owner "$PGC_BIN/pg_ctl" -D "$PGC_DIR/data" -l "$PGC_DIR/server.log" -w -t 30 start >/dev/null 2>&1; then
            return 0
        fi
        # A port taken between the check and the start: try another one.
        grep -q "could not bind" "$PGC_DIR/server.log" 2>/dev/null || break
    done
    cat "$PGC_DIR/server.log" >&2 2>/dev/null
    pgc_die "the server did not start (log above)"
}

# psql as the superuser over the unix socket (trusted locally).
pgc_psql_super() { psql -X -q -v ON_ERROR_STOP=1 -h "$PGC_SOCKET" -p "$PGC_PORT" -U postgres "$@"; }
# psql as the program's role over TCP with TLS required.
pgc_psql() {
    PGPASSWORD="$PGC_PASSWORD" PGSSLMODE=require psql -X -q -v ON_ERROR_STOP=1 \
        -h 127.0.0.1 -p "$PGC_PORT" -U "$PGC_ROLE" "$@"
}

# Loads every .sql file of a folder, in name order, into one database as the program's role.
pgc_load_folder() {
    local db=$1 folder=$2 f
    [ -d "$folder" ] || return 0
    for f in "$folder"/*.sql; do
        [ -e "$f" ] || continue
        pgc_psql -d "$db" -v cluster_port="$PGC_PORT" -f "$f" >/dev/null \
            || { pgc_die "loading $f into $db failed"; return 1; }
    done
}

pgc_load() {
    local root=$1
    PGC_PASSWORD=$(openssl rand -hex 16)
    export PGC_PASSWORD
    pgc_psql_super -d postgres -c "CREATE ROLE $PGC_ROLE LOGIN CREATEDB PASSWORD '$PGC_PASSWORD'" || return 1
    local db
    for db in dalmor_mob_template dalmor_template; do
        pgc_psql_super -d postgres -c "CREATE DATABASE $db OWNER $PGC_ROLE" || return 1
    done
    pgc_load_folder dalmor_mob_template "$root/database/directory" || return 1
    pgc_load_folder dalmor_template "$root/database/company" || return 1
    # Working copies under the names that the sample directory rows point at.
    pgc_psql_super -d postgres -c "CREATE DATABASE dalmor_mob TEMPLATE dalmor_mob_template OWNER $PGC_ROLE" || return 1
    pgc_psql_super -d postgres -c "CREATE DATABASE dalmor1 TEMPLATE dalmor_template OWNER $PGC_ROLE" || return 1
    pgc_psql_super -d postgres -c "CREATE DATABASE dalmor2 TEMPLATE dalmor_template OWNER $PGC_ROLE" || return 1
    export CORVANTA_TEST_PGHOST=127.0.0.1 CORVANTA_TEST_PGPORT=$PGC_PORT CORVANTA_TEST_PGUSER=$PGC_ROLE \
        CORVANTA_TEST_PGPASSWORD=$PGC_PASSWORD CORVANTA_TEST_PGSSLROOTCERT=$PGC_DIR/server.crt \
        CORVANTA_TEST_PGSOCKETDIR=$PGC_SOCKET
}

pgc_stop() {
    [ -n "${PGC_DIR:-}" ] && [ -d "$PGC_DIR" ] || return 0
    # Runs from EXIT traps under errexit: a failed stop must not skip the removal.
    if [ -f "$PGC_DIR/data/postmaster.pid" ]; then
        pgc_as_owner "$PGC_BIN/pg_ctl" -D "$PGC_DIR/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$PGC_DIR" || true
    PGC_DIR=
}
