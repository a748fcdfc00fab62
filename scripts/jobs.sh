#!/usr/bin/env bash
# Prints how many compilations to run at once on this machine: one per core, but no more than
# the available memory holds (an optimised compilation of a Qt source takes up to about
# 1.5 GiB), and at least one.
set -euo pipefail
cores=$(nproc 2>/dev/null || echo 1)
available_kib=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null || true)
jobs=$cores
if [ -n "$available_kib" ]; then
    by_memory=$(( available_kib / (1536 * 1024) ))
    [ "$by_memory" -lt "$jobs" ] && jobs=$by_memory
fi
[ "$jobs" -lt 1 ] && jobs=1
echo "$jobs"
