#!/usr/bin/env bash
# Velmora.exe starts on a bare Windows: a 32-bit program for the Windows GUI
# subsystem (no console window beside it), importing only DLLs that Windows
# ships. The C and C++ runtimes and the thread library are linked in, so no
# libstdc++, libgcc or libwinpthread DLL may be asked for.
#   imports_test.sh OBJDUMP Velmora.exe
set -uo pipefail
objdump=$1
exe=$2
source "$(dirname "$0")/../lib/checks.sh"

if ! command -v "$objdump" >/dev/null 2>&1; then
    echo "SKIP: $objdump is not installed (run tools/setup.sh)"
    exit 77
fi
headers=$("$objdump" -p "$exe") || { echo "FAIL: $objdump cannot read $exe"; exit 1; }

grep -q 'file format pei-i386' <<<"$headers" && ok "32-bit Windows program" ||
    fail "not a 32-bit Windows program: $(grep -m1 'file format' <<<"$headers")"
grep -Eq '^Subsystem[[:space:]]+0*2[[:space:]]' <<<"$headers" && ok "Windows GUI subsystem" ||
    fail "not for the GUI subsystem: $(grep -m1 '^Subsystem' <<<"$headers")"

allowed='^(kernel32|user32|gdi32|comctl32|ole32|oleaut32|windowscodecs|gdiplus|msvcrt|advapi32|shell32|uxtheme|version|shlwapi|api-ms-win-crt-[a-z0-9-]+)\.dll$'
dlls=$(sed -n 's/^[[:space:]]*DLL Name: *//p' <<<"$headers" | tr -d '\r' | sort -fu)
grep -qix 'kernel32.dll' <<<"$dlls" && ok "imports read (kernel32.dll among them)" ||
    fail "no import of kernel32.dll found: the import table was not read"
while read -r dll; do
    [ -n "$dll" ] || continue
    grep -Eqi "$allowed" <<<"$dll" && ok "imports $dll" || fail "imports $dll, which Windows does not ship"
done <<<"$dlls"

echo
echo "imports: $failures failed"
[ "$failures" -eq 0 ]
