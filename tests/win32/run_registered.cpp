// Runs a command line of Velmora's entry in Programs and Features as Windows
// and a deployment tool run it: read from the registry (a 32-bit program
// reads its 32-bit view, where the installer wrote it), given
// as it stands to CreateProcess, waited for; exits with its status.
//   run_registered.exe VALUE       UninstallString or QuietUninstallString
// A value not read or a command not started is said on stderr, status 255.

#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2) {
        std::fputs("usage: run_registered VALUE\n", stderr);
        return 255;
    }
    const wchar_t *key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velmora";
    DWORD size = 0;
    const DWORD flags = RRF_RT_REG_SZ;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key, argv[1], flags, nullptr, nullptr, &size) != ERROR_SUCCESS) {
        std::fprintf(stderr, "run_registered: no value %ls\n", argv[1]);
        return 255;
    }
    std::wstring line(size / sizeof(wchar_t) + 1, L'\0');
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key, argv[1], flags, nullptr, line.data(), &size) != ERROR_SUCCESS) {
        std::fprintf(stderr, "run_registered: %ls not read\n", argv[1]);
        return 255;
    }
    line.resize(line.find(L'\0'));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::fprintf(stderr, "run_registered: %ls not started (%lu)\n", line.c_str(), GetLastError());
        return 255;
    }
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 255;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}
