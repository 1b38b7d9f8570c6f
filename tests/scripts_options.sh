#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every script but ./scripts/run, which hands its arguments to GLUT, refuses
# an option that it does not know before it does anything: its usage on
# standard error, nothing on standard output, status 2. Run on a copy of the
# scripts alone, where anything that they built or fetched would show.
set -euo pipefail
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp -r "$(dirname "$0")/../scripts" "$copy/"
failed=0

# expect_refused SCRIPT ARGUMENT...
expect_refused() {
    local script=$1 status=0
    shift
    "$copy/scripts/$script" "$@" >"$copy/out" 2>"$copy/err" </dev/null || status=$?
    if [ "$status" -ne 2 ] || [ -s "$copy/out" ] || ! grep -q "^Usage: ./scripts/$script" "$copy/err"; then
        echo "scripts/$script $*: status $status, $(wc -c <"$copy/out") bytes on standard output, and on standard error:"
        cat "$copy/err"
        failed=1
    fi
    rm -f "$copy/out" "$copy/err"
}

for script in bench record test windows; do
    expect_refused "$script" --hepl
done
expect_refused bench --quick --benchmark_filter=start --hepl
made=$(cd "$copy" && find . -mindepth 1 -not -path './scripts' -not -path './scripts/*')
if [ -n "$made" ]; then
    echo "the scripts made:"; echo "$made"
    failed=1
fi
exit "$failed"
