#!/usr/bin/env bash
# The ctest fixture of the tests labelled "backend": `setup` starts a fresh backend of its own in
# $DUVOVO_BACKEND_DIR (a folder of the build tree) and `cleanup` stops it again.
# Setup exits 77 (skipped) only when the backend cannot be installed on this machine; the tests then
# skip too, through `scripts/backend exec`, with the reason.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
: "${DUVOVO_BACKEND_DIR:?the fixture needs DUVOVO_BACKEND_DIR}"

case "${1:-}" in
    setup)
        "$root/scripts/backend" reset >/dev/null
        rc=0
        "$root/scripts/backend" start || rc=$?
        if ((rc == 3)); then
            echo "skipped: the backend tests need a server that cannot be installed here: $(cat "$DUVOVO_BACKEND_DIR/unavailable" 2>/dev/null)"
            exit 77
        fi
        exit "$rc"
        ;;
    cleanup)
        exec "$root/scripts/backend" stop
        ;;
    *)
        echo "usage: fixture.sh setup|cleanup" >&2
        exit 2
        ;;
esac
