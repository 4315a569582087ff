// Uninstall.exe, the program Programs and Features and a deployment tool run
// to remove Velmora, and what a user types ("Uninstall.exe /S"). NSIS's
// uninstaller, written beside it as Uninstall.dat, copies itself to the
// temporary folder, starts the copy and returns 0 at once, before any of its
// script runs, unless "_?=" and its folder end its command line: whoever ran
// it would then never learn that it stopped, with status 32, because a
// Velmora runs. So this program makes that copy itself, runs it in place of
// the installed folder with "_?=", waits for it and exits with its status.
// The uninstaller removes the folder as this program runs from it: Windows
// keeps a running program's file but lets it be moved on its drive, so the
// uninstaller moves this file into the copy's temporary folder, and both go
// when Windows next starts, as NSIS's own copy of itself does.
//
// Exit status: the uninstaller's (0 removed, 32 a Velmora runs, 1 the user
// cancelled, 740 not an administrator); ERROR_INVALID_PARAMETER (87) for a
// command line with "_?=", which would name another folder to remove; the
// Windows error of a copy or start that failed, nothing changed.

#include <windows.h>

#include <string>

namespace {

// The uninstaller's copy, and the folder it is made in.
struct Copy {
    std::wstring folder;
    std::wstring program;
};

std::wstring modulePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// What follows the program's name on its own command line, as typed: "/S"
// and the rest go to the uninstaller unchanged.
std::wstring arguments()
{
    const wchar_t *line = GetCommandLineW();
    bool quoted = false;
    for (; *line != L'\0'; ++line) {
        if (*line == L'"') {
            quoted = !quoted;
        } else if (!quoted && (*line == L' ' || *line == L'\t')) {
            break;
        }
    }
    return line;
}

// A folder of its own in the temporary folder; 0, or the Windows error.
DWORD makeFolder(std::wstring &folder)
{
    std::wstring temp(MAX_PATH + 1, L'\0');
    const DWORD length = GetTempPathW(static_cast<DWORD>(temp.size()), temp.data());
    if (length == 0 || length >= temp.size()) {
        return GetLastError() != 0 ? GetLastError() : ERROR_BUFFER_OVERFLOW;
    }
    temp.resize(length);
    const std::wstring stem = temp + L"Velmora-uninstall-" + std::to_wstring(GetCurrentProcessId()) + L"-";
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        folder = stem + std::to_wstring(attempt);
        if (CreateDirectoryW(folder.c_str(), nullptr)) {
            return 0;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            return GetLastError();
        }
    }
    return ERROR_ALREADY_EXISTS;
}

// Removes what is left of the copy's folder: the copy now, the folder, and
// this program's file should the uninstaller have moved it there, once
// Windows next starts.
void removeCopy(const Copy &copy)
{
    DeleteFileW(copy.program.c_str());
    if (!RemoveDirectoryW(copy.folder.c_str())) {
        MoveFileExW(copy.folder.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    }
}

DWORD run()
{
    const std::wstring given = arguments();
    if (given.find(L"_?=") != std::wstring::npos) {
        return ERROR_INVALID_PARAMETER;
    }
    const std::wstring self = modulePath();
    const std::wstring::size_type slash = self.find_last_of(L'\\');
    if (self.empty() || slash == std::wstring::npos) {
        return ERROR_BAD_PATHNAME;
    }
    const std::wstring installed = self.substr(0, slash);

    Copy copy;
    if (const DWORD error = makeFolder(copy.folder); error != 0) {
        return error;
    }
    copy.program = copy.folder + L"\\Uninstaller.exe";
    const std::wstring source = installed + L"\\Uninstall.dat";
    if (!CopyFileW(source.c_str(), copy.program.c_str(), TRUE)) {
        const DWORD error = GetLastError();
        removeCopy(copy);
        return error;
    }
    // NSIS reads "_?=" last, unquoted, whatever spaces the folder holds. The
    // copy runs in its own folder, which holds nothing of the installed one,
    // so that the installed one can be removed; this program leaves it too.
    std::wstring line = L"\"" + copy.program + L"\"" + given + L" _?=" + installed;
    SetCurrentDirectoryW(copy.folder.c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(copy.program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        copy.folder.c_str(), &startup, &process)) {
        const DWORD error = GetLastError();
        removeCopy(copy);
        return error;
    }
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    if (!GetExitCodeProcess(process.hProcess, &status)) {
        status = GetLastError();
    }
    CloseHandle(process.hProcess);
    removeCopy(copy);
    return status;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return static_cast<int>(run());
}
