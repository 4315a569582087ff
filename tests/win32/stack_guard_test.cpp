// The stack protector's own guard in a Windows program of the project
// (ui/win32/stack_guard.cpp): seeded before main, to a value that differs
// from one start to the next; and a failed check ends the process at once,
// with STATUS_STACK_BUFFER_OVERRUN, whatever handler the program set.
//   stack_guard_test            runs the checks, starting itself again
//   stack_guard_test guard      prints the guard (for the first check)
//   stack_guard_test fail       a failed check, behind a handler of its own

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <initializer_list>
#include <string>

extern "C" {
extern std::uintptr_t __stack_chk_guard;
[[noreturn]] void __stack_chk_fail(void);
}

namespace {

LONG WINAPI swallow(EXCEPTION_POINTERS *)
{
    ExitProcess(0);
}

// Runs this program with ARGUMENT; its exit status, and what it printed.
DWORD runSelf(const wchar_t *argument, std::string &output)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(self) + L"\" " + argument;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    CreatePipe(&read, &write, &inherit, 0);
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdOutput = write;
    start.hStdError = write;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                        &process)) {
        return 0xFFFFFFFF;
    }
    CloseHandle(write);
    char buffer[256];
    DWORD got = 0;
    while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        output.append(buffer, got);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(read);
    return status;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc > 1 && std::wcscmp(argv[1], L"guard") == 0) {
        std::printf("%08lx\n", static_cast<unsigned long>(__stack_chk_guard));
        return 0;
    }
    if (argc > 1 && std::wcscmp(argv[1], L"fail") == 0) {
        // Neither a filter nor the error dialogs may see it.
        SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
        SetUnhandledExceptionFilter(swallow);
        __stack_chk_fail();
    }
    int failures = 0;
    auto check = [&failures](bool ok, const char *what, const std::string &detail) {
        std::printf("%s: %s%s%s\n", ok ? "ok" : "FAIL", what, detail.empty() ? "" : ": ", detail.c_str());
        failures += ok ? 0 : 1;
    };
    std::string first;
    std::string second;
    runSelf(L"guard", first);
    runSelf(L"guard", second);
    // Printed in text mode: the line ends in "\r\n".
    for (std::string *text : {&first, &second}) {
        text->erase(text->find_last_not_of("\r\n") + 1);
    }
    check(first.size() == 8 && first != "ff0a0d00", "the guard is seeded before main", first);
    check(first != second, "the guard differs from one start to the next", first + " " + second);
    std::string ignored;
    const DWORD status = runSelf(L"fail", ignored);
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(status));
    check(status == 0xC0000409,
          "a failed check ends the process with STATUS_STACK_BUFFER_OVERRUN, past its handler", text);
    return failures == 0 ? 0 : 1;
}
