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

# A number with an exponent reads as the same number written out, on every
# build: Ua0 - Uamin is exactly 0. The shortest of these were misread by the
# MinGW C++ library's own conversion, which rounds twice on the x87 unit.
expect "an exponent reads as the digits written out" \
"$(printf '0\t0\t1.389119E+25\t\n0\t0\t1.48703E+23\t\n0\t0\t1.476442E+25\t\n0\t0\t3.29925E+25\t\n0\t0\t1.159396E+26\t')" \
"$(printf '1000\t43683e21\t43683000000000000000000000\n1000\t4676194727e14\t467619472700000000000000
1000\t46429e21\t46429000000000000000000000\n1000\t10375e22\t103750000000000000000000000
1000\t36459e22\t364590000000000000000000000\n' | "${driver[@]}")"

# Arbitrary bytes, NUL and CR included: one line out per line in.
input=$(mktemp)
trap 'rm -f "$input"' EXIT
{ head -c 20000 /dev/urandom | tr -d '\n' | fold -b -w 97; echo; } >"$input"
expect "one line out per line of random bytes" "$(wc -l <"$input")" "$("${driver[@]}" <"$input" | wc -l)"
