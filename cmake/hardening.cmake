# velmora_hardening: what every program and library of the project is built
# with against memory errors, as an interface library that targets link
# PRIVATE. None of it changes a floating-point operation: the numbers stay
# exact to the bit.
#
# Linux: the flags Debian's dpkg-buildflags gives with
# DEB_BUILD_MAINT_OPTIONS=hardening=+all on amd64 (dpkg 1.22, Debian 13; dpkg
# 1.21 of Debian 12 lacks the stack clash and branch protection, which GCC 12
# has, so both releases get the same set):
#   -fstack-protector-strong   a canary in every function with an array or an
#                              address taken (__stack_chk_fail)
#   -fstack-clash-protection   the stack probed page by page as it grows
#   -fcf-protection            the program's own functions start with CET's
#                              branch-target instruction (endbr64); it holds
#                              nothing as linked: the linker marks a program
#                              for IBT and SHSTK (the GNU property note) only
#                              when every object has the mark, and Debian's
#                              start files (crt1.o, crti.o) have none, so
#                              neither the CPU nor the kernel enforces it and
#                              no cf-protection is promised
#   -D_FORTIFY_SOURCE=2        the C library's checked string and I/O calls
#                              (__*_chk), where optimised: glibc warns without
#   -Wformat -Werror=format-security
#   -Wl,-z,relro -Wl,-z,now    relocations read-only once bound, all bound at
#                              start (BIND_NOW)
# and a position-independent executable, which Debian's GCC makes by default
# (--enable-default-pie) and Qt's -fPIC keeps; the packaging test reads each
# of them back from the binary.
#
# Windows (MinGW-w64 i686: mingw-w64 10 and GCC 12 on Debian 12, 12 and 14 on
# Debian 13):
#   -fstack-protector-strong   the canary; its guard and failure routine are
#                              our own (ui/win32/stack_guard.cpp, compiled
#                              into every program), seeded by RtlGenRandom:
#                              GCC's libssp, which the link would otherwise
#                              take them from (libssp.a(ssp.o), on both
#                              releases), seeds it with CryptGenRandom and so
#                              loads the cryptographic providers at start.
#                              libssp stays on the link for the checked
#                              calls of _FORTIFY_SOURCE (none is made)
#   -D_FORTIFY_SOURCE=2        mingw-w64's string.h, stdio.h and io.h check
#                              their calls since version 8, through the same
#                              library, where optimised
#   --dynamicbase --nxcompat   ASLR and DEP, binutils' default since 2.36,
#                              named so that no older default takes them away
#   --tsaware                  terminal-server aware: Remote Desktop gives
#                              the program no per-user copy of system folders
#                              and INI files, which it never reads anyway
# Not for this 32-bit program: --high-entropy-va (64-bit address space only),
# /GUARD:CF (GNU ld makes no Control Flow Guard tables), CET shadow-stack
# compatibility (no such flag in GNU ld), -fstack-clash-protection (Windows
# probes each new stack page through ___chkstk_ms already).
#
# Nothing under the sanitizers or the fuzz targets (they check memory
# themselves, and fortified calls would hide accesses from AddressSanitizer),
# nor in WebAssembly, which has none of these.
#
# VELMORA_HARDENING_PROMISES names for the packaging test what the Linux
# program must show of it (generator expressions: fortify where optimised).
add_library(velmora_hardening INTERFACE)
set(VELMORA_HARDENING_PROMISES)
if(VELMORA_SANITIZE OR VELMORA_BUILD_FUZZ OR EMSCRIPTEN)
    return()
endif()

set(velmora_optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
target_compile_options(velmora_hardening INTERFACE -fstack-protector-strong)
target_compile_definitions(velmora_hardening INTERFACE $<${velmora_optimised}:_FORTIFY_SOURCE=2>)

if(WIN32)
    # -fstack-protector-strong on the link names GCC's libssp, for the checked
    # calls of _FORTIFY_SOURCE (the guard is ours, below); where GCC is built
    # without libssp, the flag is left off the link.
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_FLAGS -fstack-protector-strong)
    set(CMAKE_REQUIRED_LINK_OPTIONS -fstack-protector-strong -static)
    check_cxx_source_compiles([=[
        #include <cstring>
        int main(int argc, char **argv)
        {
            char buffer[64];
            std::strncpy(buffer, argv[0], sizeof buffer - 1);
            buffer[sizeof buffer - 1] = 0;
            return argc + buffer[1];
        }]=] VELMORA_LINKS_LIBSSP)
    unset(CMAKE_REQUIRED_FLAGS)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    target_link_options(velmora_hardening INTERFACE
        $<$<BOOL:${VELMORA_LINKS_LIBSSP}>:-fstack-protector-strong>
        -Wl,--dynamicbase -Wl,--nxcompat -Wl,--tsaware)
    # Each program's own guard; a program marked VELMORA_UNHARDENED (the
    # bare floor of the start-up benchmark) has neither canaries nor guard.
    set(velmora_guarded
        $<AND:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>,$<NOT:$<BOOL:$<TARGET_PROPERTY:VELMORA_UNHARDENED>>>>)
    target_sources(velmora_hardening INTERFACE $<${velmora_guarded}:${CMAKE_CURRENT_LIST_DIR}/../ui/win32/stack_guard.cpp>)
    target_link_libraries(velmora_hardening INTERFACE $<${velmora_guarded}:advapi32>)
else()
    target_compile_options(velmora_hardening INTERFACE
        -fstack-clash-protection -Wformat -Werror=format-security)
    # Debian's branch protection: CET on amd64, BTI and PAC on arm64.
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
        target_compile_options(velmora_hardening INTERFACE -fcf-protection)
    elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
        target_compile_options(velmora_hardening INTERFACE -mbranch-protection=standard)
    endif()
    target_link_options(velmora_hardening INTERFACE -Wl,-z,relro -Wl,-z,now)
    set(VELMORA_HARDENING_PROMISES pie relro bindnow stack-protector stack-clash $<${velmora_optimised}:fortify>)
endif()
