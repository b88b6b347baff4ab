# shellcheck shell=bash
# Shared by scripts/play and scripts/test (sourced, not run).

DUVOVO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# duvovo_record_time KEY MICROSECONDS RESULT: when DUVOVO_TIMING_FILE names a file, appends one line to
# it, so that a caller running several scripts (.ci/run) can print one table of where the time went.
duvovo_record_time() {
    [[ -n "${DUVOVO_TIMING_FILE:-}" ]] || return 0
    printf '%s\t%s\t%s\n' "$1" "$2" "$3" >>"$DUVOVO_TIMING_FILE"
}

# All cores (DUVOVO_JOBS overrides, for a machine shared with other builds); a fallback in case
# nproc is missing.
duvovo_jobs() {
    if [[ -n "${DUVOVO_JOBS:-}" ]]; then
        echo "$DUVOVO_JOBS"
        return
    fi
    nproc 2>/dev/null || getconf _NPROCESSORS_ONLN 2>/dev/null || echo 2
}

# duvovo_configure BUILD_DIR [cmake args...]
# Ninja when present, else Make; an existing build dir keeps the generator it was made with, since
# cmake refuses to switch. ccache is used when installed and dropped again when it is not.
duvovo_configure() {
    local dir=$1
    shift
    local args=(-S "$DUVOVO_ROOT" -B "$dir")
    if [[ ! -f "$dir/CMakeCache.txt" && -z "${CMAKE_GENERATOR:-}" ]]; then
        if command -v ninja >/dev/null 2>&1; then
            args+=(-G Ninja)
        else
            args+=(-G "Unix Makefiles")
        fi
    fi
    if command -v ccache >/dev/null 2>&1; then
        args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    else
        args+=(-UCMAKE_C_COMPILER_LAUNCHER -UCMAKE_CXX_COMPILER_LAUNCHER)
    fi
    cmake "${args[@]}" "$@"
}
