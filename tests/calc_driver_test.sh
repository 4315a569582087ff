#!/usr/bin/env bash
# The driver end to end: a few lines in, one line out for each.
#   calc_driver_test.sh [EMULATOR...] DRIVER    e.g. wine calc_driver.exe
set -euo pipefail
driver=("$@")

expect() {
    local name=$1 expected=$2 actual=$3
    if [ "$expected" != "$actual" ]; then
        echo "FAIL: $name"
        diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") || true
        exit 1
    fi
    echo "ok: $name"
}

expect "typical stage, zero divisors, short line" \
"$(printf '4533.3\t43.3\t14.3\t\n\t\t\tdivision-by-zero\n-2000\t-2.1\t\tdivision-by-zero\n0\t0\t\tdivision-by-zero')" \
"$(printf '300\t400\t60\n0\t400\t60\n100\t0\t50\n300\n' | "${driver[@]}")"

expect "regional separator" \
"$(printf '4533,3\t43,3\t14,3\t')" \
"$(printf '300\t400\t60\n' | "${driver[@]}" --separator ,)"

expect "a typed regional separator is a point, and under a point a comma ends the number" \
"$(printf '108800\t1,8\t0,6\t\n108800\t1,8\t0,6\t\n113333.3\t1.7\t0.6\t')" \
"$(printf '12,5\t400\t60\n12.5\t400\t60\n' | "${driver[@]}" --separator ,; printf '12,5\t400\t60\n' | "${driver[@]}")"

expect "typed number out of range" \
"$(printf '\t\t\toverflow')" \
"$(printf '300\t1e400\t60\n' | "${driver[@]}")"

# Arbitrary bytes, NUL and CR included: one line out per line in.
input=$(mktemp)
trap 'rm -f "$input"' EXIT
{ head -c 20000 /dev/urandom | tr -d '\n' | fold -b -w 97; echo; } >"$input"
expect "one line out per line of random bytes" "$(wc -l <"$input")" "$("${driver[@]}" <"$input" | wc -l)"
