#!/usr/bin/env bash
# The conversions of one build against the digests committed in DIGESTS,
# which the native build wrote and checked text by text against glibc:
#   conversion_check_test.sh DIGESTS [EMULATOR...] PROGRAM [--strtod] [--blocks N]
# Fails naming the first text the build reads wrong, or else the first block
# whose digest differs from the committed one. With --blocks, only the first
# N blocks of each kind are run (the sanitizers' builds, for time).
set -uo pipefail
digests=$1
shift
out=$(mktemp)
trap 'rm -f "$out"' EXIT

SECONDS=0
"$@" >"$out"
status=$?
grep '^FAIL' "$out"
if [ "$status" -ne 0 ]; then
    echo "FAIL: conversion_check exited $status"
    exit 1
fi
# Every line this build wrote is the committed line of its kind and block.
if ! awk 'NR == FNR { want[$1 " " $2] = $3; next }
          !(($1 " " $2) in want) || want[$1 " " $2] != $3 {
              printf "FAIL: %s block %s: this build gives %s, the committed digest is %s\n", $1, $2, $3, want[$1 " " $2]
              print "  (read: 8192 texts a block, each under \".\" and \",\"; show: 65536 singles; wide: 65536 doubles)"
              exit 1
          }' "$digests" "$out"; then
    exit 1
fi
echo "ok: $(grep -c '^read' "$out") blocks of readings, $(grep -c '^show' "$out") of captions and" \
    "$(grep -c '^wide' "$out") of 15-digit texts as committed, every reading judged correctly rounded ($SECONDS s)"
