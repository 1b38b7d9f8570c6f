# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Sourced by the scripts: answers --help, and installs Debian packages that
# are missing.

# Packages needed to build the program alone, and the program with its
# tests and benchmarks, for the scripts that source this file.
PROGRAM_PACKAGES=(cmake g++ pkg-config freeglut3-dev libglu1-mesa-dev libx11-dev libxft-dev libxrandr-dev
    libxxf86vm-dev librsvg2-dev fonts-dejavu-core)
# shellcheck disable=SC2034
BUILD_PACKAGES=("${PROGRAM_PACKAGES[@]}" libxdamage-dev libxtst-dev libgtest-dev libbenchmark-dev)

# quietly COMMAND...: runs the command with its output kept aside, and
# shows that output only when the command fails.
quietly() {
    local log status=0
    log=$(mktemp)
    "$@" >"$log" 2>&1 || status=$?
    ((status == 0)) || cat "$log"
    rm -f "$log"
    return "$status"
}

# install_missing PACKAGE...: apt-get installs those not installed yet.
install_missing() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "Missing packages: ${missing[*]}. As root, run: apt-get install ${missing[*]}" >&2
            exit 1
        fi
        sudo=(sudo)
    fi
    echo "==> installing ${missing[*]}" | fold -s -w 80
    # Waits for another apt or dpkg that holds the lock, as on a shared
    # machine, instead of failing at once.
    local wait_for_lock=(-o DPkg::Lock::Timeout=600)
    quietly "${sudo[@]}" apt-get "${wait_for_lock[@]}" update
    quietly "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${wait_for_lock[@]}" install -y \
        --no-install-recommends "${missing[@]}"
}

# answer_help TEXT ACCEPTED ARGUMENT...: prints TEXT and ends the script
# with status 0 when the first argument is --help or -h; refuses, before
# anything is done, an argument that the extended regular expression
# ACCEPTED does not match whole (empty: the script takes none), with TEXT
# on standard error and status 2.
answer_help() {
    local text=$1 accepted=$2 argument
    shift 2
    if [ "${1:-}" = --help ] || [ "${1:-}" = -h ]; then
        printf '%s\n' "$text"
        exit 0
    fi
    for argument in "$@"; do
        if [ -z "$accepted" ] || ! [[ "$argument" =~ ^($accepted)$ ]]; then
            printf '%s: unknown option: %s\n\n%s\n' "$0" "$argument" "$text" >&2
            exit 2
        fi
    done
}

# The files that the program is built from, as build_program looks at them.
PROGRAM_INPUTS=(CMakeLists.txt CMakePresets.json cmake data src tools)

# build_program: builds build/release/bin/kestrabel unless nothing it is
# built from has changed since the last build here that succeeded: none of
# PROGRAM_INPUTS, nor the folders that hold them (where a file was added,
# renamed or removed), is newer than the stamp that build left, which
# was taken as it began, so a file saved during a build counts as changed.
# A first build configures the program alone, without the tests, which
# ./scripts/test builds from scratch anyway.
build_program() {
    local stamp=build/release/program-built
    if [ -f "$stamp" ] && [ -x build/release/bin/kestrabel ] && [ -f build/release/libexec/kestrabel/kestrabel.so ] &&
        [ -z "$(find "${PROGRAM_INPUTS[@]}" -newer "$stamp" -print -quit)" ]; then
        return 0
    fi
    install_missing "${PROGRAM_PACKAGES[@]}"
    if [ ! -f build/release/CMakeCache.txt ]; then
        echo "==> configuring build/release without the tests"
        cmake --preset release -DBUILD_TESTING=OFF >/dev/null
    fi
    local started
    started=$(mktemp build/release/program-building.XXXXXX)
    echo "==> building build/release/bin/kestrabel"
    if ! cmake --build --preset release --target kestrabel kestrabel_program | { grep -v 'Built target\|Consolidate compiler' || true; }; then
        rm -f "$started"
        return 1
    fi
    mv "$started" "$stamp"
}
