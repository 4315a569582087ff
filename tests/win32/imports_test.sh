#!/usr/bin/env bash
# Velmora.exe starts on a bare Windows: a 32-bit program for the Windows GUI
# subsystem (no console window beside it), importing only DLLs that Windows
# ships. The C and C++ runtimes and the thread library are linked in, so no
# libstdc++, libgcc or libwinpthread DLL may be asked for. Its hardening:
# ASLR (DYNAMIC_BASE, with the relocations it needs), DEP (NX_COMPAT) and
# terminal-server awareness in the PE header's DllCharacteristics, and the
# stack protector inside, its failure routine (placed by the linker's map,
# as the program is stripped) linked in and called from its functions.
# _FORTIFY_SOURCE: a checked call (__*_chk) linked in where "fortify" is
# promised (cmake/hardening.cmake); else what holds is said: the flag in the
# compile commands, and no call checked.
# The installer's Uninstall.exe is held to the same.
#   imports_test.sh OBJDUMP PROGRAM MAP BUILD_DIR ARTIFACT [PROMISES...]
# PROGRAM is Velmora.exe or Uninstall.exe, MAP its linker's map, ARTIFACT its
# list in packaging/components.json ("windows" or "uninstall").
set -uo pipefail
objdump=$1
exe=$2
map=$3
build_dir=$4
artifact=$5
shift 5
promises=" $* "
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

# The flags by their bits, whatever names this objdump gives them.
characteristics=$(sed -n 's/^DllCharacteristics[[:space:]]*\([0-9a-fA-F]*\).*/\1/p' <<<"$headers")
if [ -z "$characteristics" ]; then
    fail "no DllCharacteristics in the PE header"
else
    # bit|name|what it gives
    while IFS='|' read -r bit name what; do
        if (((0x$characteristics & bit) != 0)); then
            ok "DllCharacteristics 0x$characteristics has $name ($what)"
        else
            fail "DllCharacteristics 0x$characteristics lacks $name ($what)"
        fi
    done <<'EOF'
0x0040|DYNAMIC_BASE|ASLR
0x0100|NX_COMPAT|DEP
0x8000|TERMINAL_SERVER_AWARE|no per-user copies of system files under Remote Desktop
EOF
fi
# ASLR moves the image only where it has the relocations to do it.
grep -Eq '^Entry 5 [0-9a-fA-F]+ 0*[1-9a-fA-F][0-9a-fA-F]* Base Relocation Directory' <<<"$headers" &&
    ok "a base relocation table, for ASLR" || fail "no base relocation table: DYNAMIC_BASE cannot move the image"

# The stack protector: the map's address of __stack_chk_fail (leading
# underscores as the i686 ABI adds them), called from the program's code.
address=$(sed -n 's/^[[:space:]]*0x0*\([0-9a-fA-F]\{1,\}\)[[:space:]]\{1,\}_*stack_chk_fail$/\1/p' "$map" 2>/dev/null |
    head -n 1)
if [ -z "$address" ]; then
    fail "the linker's map ($map) places no __stack_chk_fail in Velmora.exe"
else
    origin=$(grep -B 12 -E "^[[:space:]]*0x0*$address[[:space:]]+_*stack_chk_fail$" "$map" |
        sed -n 's/^ \.text[[:space:]]\{1,\}0x[0-9a-fA-F]*[[:space:]]\{1,\}0x[0-9a-fA-F]*[[:space:]]\{1,\}//p' | tail -n 1)
    ok "__stack_chk_fail linked in at 0x$address, from ${origin:-the program}"
    calls=$("$objdump" -d "$exe" | grep -Eic "call[[:space:]]+(0x)?0*$address\b")
    [ "$calls" -gt 0 ] && ok "$calls canary checks in the program call it" ||
        fail "nothing in Velmora.exe calls __stack_chk_fail at 0x$address: no function is protected"
fi

# The guard's seed costs no cryptographic provider at start: RtlGenRandom
# (SystemFunction036), not CryptAcquireContext and CryptGenRandom, which load
# crypt32, bcrypt and rsaenh (libssp's seeding).
# An import's line is its address, then its hint and name: "8d708  815  Name"
# (binutils 2.40 and older, the hint in decimal) or "0008d3d4  <none>  032f
# Name" (later ones: the ordinal, then the hint in hex). The names are seen to
# be read, one every program here imports among them, before any is looked for.
imported=$(sed -En 's/^[[:space:]]*[0-9a-fA-F]+[[:space:]]+(<none>[[:space:]]+|[0-9]+[[:space:]]+)?[0-9a-fA-F]+[[:space:]]+([A-Za-z_][A-Za-z0-9_@]*)[[:space:]]*$/\2/p' <<<"$headers")
grep -qx 'GetModuleHandleW' <<<"$imported" && ok "imported functions read (GetModuleHandleW among them)" ||
    fail "no import of GetModuleHandleW found: the imported functions' names were not read"
providers=$(grep -E '^(Crypt|BCrypt|NCrypt)' <<<"$imported" | tr '\n' ' ')
[ -z "$providers" ] && ok "no cryptographic provider's function imported" ||
    fail "imports ${providers% }: the cryptographic providers are loaded at every start"
grep -qx 'SystemFunction036' <<<"$imported" && ok "the stack guard seeded by RtlGenRandom (SystemFunction036)" ||
    fail "no RtlGenRandom (SystemFunction036) imported: the stack guard is not seeded by it"

# The checked forms of the C library's calls, which mingw-w64's headers call
# under _FORTIFY_SOURCE where a size is known, are libssp's (__memcpy_chk and
# the like): placed in the map when any is called.
checked=$(sed -n 's/^[[:space:]]*0x[0-9a-fA-F]\{1,\}[[:space:]]\{1,\}_*\([a-z0-9_]*_chk\)$/\1/p' "$map" |
    grep -v '^stack_chk' | sort -u | tr '\n' ' ')
fortified=$(/usr/bin/python3 - "$build_dir/compile_commands.json" <<'PY' 2>/dev/null
import json, sys
entries = [e for e in json.load(open(sys.argv[1])) if any(d in e["file"] for d in ("/ui/win32/", "/calc/", "/runtime/"))]
print(sum("-D_FORTIFY_SOURCE=2" in e.get("command", " ".join(e.get("arguments", []))) for e in entries), len(entries))
PY
)
if [[ $promises == *" fortify "* ]]; then
    [ -n "$checked" ] && ok "_FORTIFY_SOURCE: checked calls ${checked% }" ||
        fail "_FORTIFY_SOURCE promised, but no checked call (__*_chk) is linked into Velmora.exe"
elif [ -n "$checked" ]; then
    ok "_FORTIFY_SOURCE: checked calls ${checked% } (not promised)"
elif read -r with all <<<"$fortified" && [ "${all:-0}" -gt 0 ] && [ "$with" = "$all" ]; then
    ok "_FORTIFY_SOURCE=2 in the compile of all $all sources; no call has a size the compiler knows: none checked"
elif [ "${with:-0}" = 0 ]; then
    ok "no _FORTIFY_SOURCE in this build (not optimised), and no checked call"
else
    fail "_FORTIFY_SOURCE=2 in $with of $all sources' compile"
fi

# What the static link put inside, against packaging/components.json: each
# component declared as linked from an archive is in the map, and each
# archive member known to carry another project's code (libssp, gdtoa in the
# CRT, fast_float and Ryu in libstdc++) is declared.
if out=$(/usr/bin/python3 "$(dirname "$0")/../../packaging/components.py" check-map "$artifact" "$map" 2>&1); then
    ok "$out"
else
    fail "the components inside ${exe##*/} and packaging/components.json disagree:"
    echo "$out"
fi

echo
echo "imports and hardening: $failures failed"
[ "$failures" -eq 0 ]
