// The stack protector's guard and the routine a failed check calls, linked
// into every Windows program here in place of GCC's libssp. libssp seeds its
// guard with CryptGenRandom, and so opens a cryptographic provider at every
// start (advapi32's CryptAcquireContext loads crypt32, bcrypt and rsaenh);
// here the guard is seeded by RtlGenRandom (advapi32's SystemFunction036),
// the system's generator that the C runtime's rand_s also uses, which needs
// no provider. The canary checks themselves are the compiler's
// (-fstack-protector-strong), unchanged.

#include <windows.h>

#include <ntsecapi.h>

#include <cstdint>

extern "C" {

// What each protected function stores below its return address on entry and
// compares on return. A function that runs before the seeding compares the
// same value it stored; only the seeding changes it, from a function that
// holds no canary itself.
std::uintptr_t __stack_chk_guard = 0xff0a0d00u;

[[noreturn]] void __stack_chk_fail(void);
[[noreturn]] void __chk_fail(void);
}

namespace {

// Run by the C runtime's start-up before main and before any protected
// function of the program can be running: the constructors are called one
// after another from the runtime's own, unprotected, code.
__attribute__((constructor(101), no_stack_protector)) void seedStackGuard()
{
    std::uintptr_t seed = 0;
    if (RtlGenRandom(&seed, sizeof seed) && seed != 0) {
        __stack_chk_guard = seed;
    }
}

} // namespace

namespace {

// The stack or a buffer was overwritten, so nothing of the program's may run
// again, not even its handlers. As Visual C++'s runtime does: the fast fail
// where Windows has it (8 and later), which no handler sees, else the
// process is ended with the status of an overrun.
[[noreturn]] __attribute__((no_stack_protector)) void failFast(unsigned code)
{
    constexpr DWORD fastFailAvailable = 23;         // PF_FASTFAIL_AVAILABLE
    constexpr UINT stackBufferOverrun = 0xC0000409; // STATUS_STACK_BUFFER_OVERRUN
    if (IsProcessorFeaturePresent(fastFailAvailable)) {
        asm volatile("int $0x29" : : "c"(code) : "memory");
    }
    TerminateProcess(GetCurrentProcess(), stackBufferOverrun);
    __builtin_unreachable();
}

} // namespace

// A canary that differs.
void __stack_chk_fail(void)
{
    failFast(2); // FAST_FAIL_STACK_COOKIE_CHECK_FAILURE
}

// A checked call of _FORTIFY_SOURCE (libssp's __memcpy_chk and the like)
// whose buffer is too small: defined here too, since libssp has it in the
// same member as its guard, which would come in with it.
void __chk_fail(void)
{
    failFast(8); // FAST_FAIL_RANGE_CHECK_FAILURE
}
