// Velmora.exe's resources as Windows reads them: the version record that
// Explorer's Properties and Programs and Features show, the icon Explorer and
// the taskbar take (the first icon group), and the manifest. The version
// wanted is project()'s, from velmora/version.h.
//
//   version_test Velmora.exe
//
// Prints "ok: ..." or "FAIL: ..." for each check and "N passed, N failed";
// exits 1 when a check failed.

#include "ui/win32/text.h"
#include "velmora/version.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Every result passes through check(), which bumps one of these two counters. wmain prints them at
// the end and takes the exit status from failed, so a finding that bypasses check() would not
// affect the outcome.
int passed = 0;
int failed = 0;

// One line: "ok: " or "FAIL: ", then the printf-formatted rest.
__attribute__((format(gnu_printf, 2, 3))) void check(bool ok, const char *format, ...)
{
    std::printf("%s: ", ok ? "ok" : "FAIL");
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    // The line end is added here, so the formats that callers pass carry none.
    std::printf("\n");
    (ok ? passed : failed) += 1;
}

using velmora::win32::narrow;
using velmora::win32::widen;

// The version record's and the manifest's four parts: 1.0.0 is 1.0.0.0.
constexpr std::array<unsigned, 4> versionQuad{velmora::versionMajor, velmora::versionMinor,
                                              velmora::versionPatch, 0};

// One node of the version record's tree as stored: its key and where its
// children lie. Every node starts on a 32-bit boundary.
struct VersionNode {
    // The key is stored without its terminating null.
    std::wstring key;
    // Both offsets count from the start of the whole record, not from the node. children is
    // already rounded up to a 32-bit boundary and may lie at or past end when the node has no
    // children, so loops test it against end first.
    std::size_t children = 0;
    // One past the node's last byte as its own length states it, without the padding that follows.
    // The next sibling is therefore at align4(end).
    std::size_t end = 0;
};

// Rounds up to the next multiple of four and leaves a multiple as it is: 5 becomes 8, 8 stays 8.
std::size_t align4(std::size_t offset)
{
    return (offset + 3) & ~std::size_t{3};
}

// Reads the node that starts at offset at. It returns false when the header does not fit in the
// data, or when the stated length is shorter than the header or runs past the data. Refusing short
// lengths also keeps the sibling loops moving, since a length of 0 would bring them back to the
// same node.
bool readNode(const std::vector<unsigned char> &data, std::size_t at, VersionNode &node)
{
    WORD header[3]; // wLength, wValueLength, wType
    if (at + sizeof header > data.size()) {
        return false;
    }
    std::memcpy(header, data.data() + at, sizeof header);
    // The first word is the length of the whole node, children included, counted from its header.
    node.end = at + header[0];
    if (header[0] < sizeof header || node.end > data.size()) {
        return false;
    }
    node.key.clear();
    std::size_t p = at + sizeof header;
    // Copies the key one 16-bit unit at a time up to its null, or up to the node's end if no null
    // comes. The bytes go through memcpy because the buffer is one of plain bytes. On leaving the
    // loop p stands on the null, which is why the next step adds 2.
    for (wchar_t c; p + 2 <= node.end && (std::memcpy(&c, data.data() + p, 2), c != 0); p += 2) {
        node.key.push_back(c);
    }
    // A text value (wType 1) is counted in characters, a binary one in bytes.
    const std::size_t valueBytes = header[2] == 1 ? header[1] * std::size_t{2} : header[1];
    // Skips the null, pads to the value, skips the value and pads again. For a root node at 0 with
    // the 15-letter key VS_VERSION_INFO and a binary value of 52 bytes: p is 6 + 30 = 36, the
    // value starts at align4(38) = 40, and the children start at align4(92) = 92.
    node.children = align4(align4(p + 2) + valueBytes);
    return true;
}

// The keys of the string tables under StringFileInfo.
std::vector<std::wstring> stringTables(const std::vector<unsigned char> &data)
{
    std::vector<std::wstring> tables;
    // readNode clears the key on each successful read, so the same three nodes can be reused
    // through the loops.
    VersionNode root, child, table;
    if (!readNode(data, 0, root)) {
        return tables;
    }
    // Walks the siblings until the parent's end or the first node that cannot be read. A damaged
    // record thus gives a shorter list, which the caller's count check reports.
    for (std::size_t at = root.children; at < root.end && readNode(data, at, child); at = align4(child.end)) {
        if (child.key != L"StringFileInfo") {
            continue;
        }
        for (std::size_t t = child.children; t < child.end && readNode(data, t, table);
             t = align4(table.end)) {
            tables.push_back(table.key);
        }
    }
    return tables;
}

// Checks the fixed part, the translation list and the strings in turn. Only a missing or
// unreadable record ends it early; other failures are counted and the remaining checks still run.
void checkVersionRecord(const wchar_t *path)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    if (size == 0) {
        // GetLastError is evaluated as an argument, before check() prints anything that could
        // change the error.
        check(false, "no version record (GetFileVersionInfoSizeW: error %lu)", GetLastError());
        return;
    }
    std::vector<unsigned char> data(size);
    if (!GetFileVersionInfoW(path, 0, size, data.data())) {
        check(false, "version record unreadable (GetFileVersionInfoW: error %lu)", GetLastError());
        return;
    }

    // VerQueryValueW points value into data and copies nothing, so data has to outlive every use
    // of it.
    void *value = nullptr;
    UINT length = 0;
    if (VerQueryValueW(data.data(), L"\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
        VS_FIXEDFILEINFO info;
        std::memcpy(&info, value, sizeof info);
        check(info.dwSignature == VS_FFI_SIGNATURE, "fixed part signature 0x%08lX", info.dwSignature);
        const auto quad = [](DWORD ms, DWORD ls) {
            return std::array<unsigned, 4>{HIWORD(ms), LOWORD(ms), HIWORD(ls), LOWORD(ls)};
        };
        const auto file = quad(info.dwFileVersionMS, info.dwFileVersionLS);
        check(file == versionQuad, "file version %u.%u.%u.%u (want %u.%u.%u.%u)", file[0], file[1], file[2],
              file[3], versionQuad[0], versionQuad[1], versionQuad[2], versionQuad[3]);
        const auto product = quad(info.dwProductVersionMS, info.dwProductVersionLS);
        check(product == versionQuad, "product version %u.%u.%u.%u (want %u.%u.%u.%u)", product[0],
              product[1], product[2], product[3], versionQuad[0], versionQuad[1], versionQuad[2],
              versionQuad[3]);
        // Only flag bits that the mask marks as valid count; the others say nothing about the
        // file.
        const DWORD flags = info.dwFileFlags & info.dwFileFlagsMask;
        check(flags == 0,
              "file flags 0x%02lX (want none: not debug, pre-release, patched, private or special)", flags);
        check(info.dwFileOS == VOS__WINDOWS32, "file OS 0x%05lX (want VOS__WINDOWS32, 0x%05lX)",
              info.dwFileOS, VOS__WINDOWS32);
        check(info.dwFileType == VFT_APP, "file type %lu (want VFT_APP, %ld)", info.dwFileType, VFT_APP);
    } else {
        check(false, "no fixed part (VerQueryValueW \"\\\")");
    }

    // Windows looks the strings up in the table of a language this list names.
    std::wstring table = L"040904B0";
    // Four bytes make one pair of language and code page. A longer list fails the check below, but
    // its first pair still names the table. With no list at all the default name stays, so the
    // strings are looked up either way.
    if (VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &value, &length) && length >= 4) {
        WORD pair[2];
        std::memcpy(pair, value, sizeof pair);
        check(length == 4 && pair[0] == 0x0409 && pair[1] == 0x04B0,
              "translation 0x%04X/0x%04X, %u pair(s) (want one, 0x0409/0x04B0: US English, Unicode)", pair[0],
              pair[1], length / 4);
        // Eight hexadecimal digits and the terminating null.
        wchar_t name[9];
        std::swprintf(name, 9, L"%04X%04X", pair[0], pair[1]);
        table = name;
    } else {
        check(false, "no translation list (\\VarFileInfo\\Translation)");
    }

    // Explorer shows the strings of the table the translation names; the
    // record holds that one only.
    const std::vector<std::wstring> tables = stringTables(data);
    std::string names;
    for (const auto &name : tables) {
        names += (names.empty() ? "" : ", ") + narrow(name);
    }
    // The size is tested first, so tables[0] is not touched when the list is empty. Case is
    // ignored because the table's name is hexadecimal text: 040904b0 and 040904B0 are the same
    // table.
    check(tables.size() == 1 &&
              CompareStringOrdinal(tables[0].c_str(), -1, table.c_str(), -1, TRUE) == CSTR_EQUAL,
          "string tables: %s (want %s alone)", names.empty() ? "none" : names.c_str(), narrow(table).c_str());

    struct ExpectedString {
        const wchar_t *name;
        const wchar_t *value; // nullptr: any text but an empty one
    };
    // Kept in a variable of its own because the array below holds only pointers into it.
    const std::wstring versionText = widen(velmora::versionText);
    const std::array<ExpectedString, 8> strings{{
        // What Task Manager and Explorer's Details show as the program's name.
        {L"FileDescription", L"Velmora push-pull output stage calculator"},
        {L"FileVersion", versionText.c_str()},
        {L"ProductVersion", versionText.c_str()},
        {L"InternalName", L"Velmora"},
        {L"OriginalFilename", L"Velmora.exe"},
        // Explorer's Details: the copyright that packaging/copyright states.
        {L"LegalCopyright", L"Copyright 2026 Velmora"},
        {L"CompanyName", nullptr},
        {L"ProductName", nullptr},
    }};
    for (const auto &expected : strings) {
        const std::wstring query = L"\\StringFileInfo\\" + table + L"\\" + expected.name;
        const std::string name = narrow(expected.name);
        // For strings the length is in characters, and 0 is treated like a missing string.
        if (!VerQueryValueW(data.data(), query.c_str(), &value, &length) || length == 0) {
            check(false, "%s missing from string table %s", name.c_str(), narrow(table).c_str());
            continue;
        }
        const std::wstring actual = static_cast<const wchar_t *>(value);
        if (expected.value != nullptr) {
            check(actual == expected.value, "%s \"%s\" (want \"%s\")", name.c_str(), narrow(actual).c_str(),
                  narrow(expected.value).c_str());
        } else {
            check(!actual.empty(), "%s \"%s\" (want some text)", name.c_str(), narrow(actual).c_str());
        }
    }
}

#pragma pack(push, 2)
// The head of an icon group, 6 bytes, followed directly by its entries. Both structures are copied
// straight from the resource's bytes, so their fields and packing must match the stored layout.
struct GroupIconHeader {
    WORD reserved;
    WORD type;
    WORD count;
};
// Takes 14 bytes under the 2-byte packing. With default packing the DWORD would pad it to 16, and
// every entry after the first would be read from the wrong place.
struct GroupIconEntry {
    BYTE width;
    BYTE height;
    BYTE colorCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytesInRes;
    // The integer name of the RT_ICON resource that holds this image.
    WORD id;
};
#pragma pack(pop)

// Stores the first name in the string that found points to, then stops the enumeration. An integer
// name becomes text such as "#1", a form FindResourceW accepts, so the caller can treat both kinds
// alike.
BOOL CALLBACK takeFirstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found)
{
    auto *first = reinterpret_cast<std::wstring *>(found);
    *first =
        IS_INTRESOURCE(name) ? L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name)) : std::wstring(name);
    return FALSE;
}

// A resource's bytes, or an empty view.
std::string_view resource(HMODULE module, LPCWSTR name, LPCWSTR type)
{
    // The view points into the loaded module and is valid only until FreeLibrary. A resource that
    // is not found or not loaded falls through as null to the empty view.
    HRSRC found = FindResourceW(module, name, type);
    HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
    const void *bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    return bytes != nullptr
               ? std::string_view(static_cast<const char *>(bytes), SizeofResource(module, found))
               : std::string_view();
}

void checkIcon(HMODULE module)
{
    // Explorer and the taskbar show the first icon group.
    std::wstring first;
    // The return value is no guide here, since a callback that stops early makes the call report
    // failure. Whether first was filled tells if there is a group.
    EnumResourceNamesW(module, RT_GROUP_ICON, takeFirstName, reinterpret_cast<LONG_PTR>(&first));
    if (first.empty()) {
        check(false, "no icon group");
        return;
    }
    const std::string_view group = resource(module, first.c_str(), RT_GROUP_ICON);
    // Zeroed, so a group too short for a header has a count of 0 and fails the check below.
    GroupIconHeader header{};
    if (group.size() >= sizeof header) {
        std::memcpy(&header, group.data(), sizeof header);
    }
    // The number of whole entries the bytes really hold, whatever the header claims. A full group
    // of twelve is 6 + 12 * 14 = 174 bytes, and (174 - 6) / 14 gives 12.
    const std::size_t images =
        group.size() < sizeof header ? 0 : (group.size() - sizeof header) / sizeof(GroupIconEntry);
    // The three images of old, then 48 pixels in 16 colours; each size the
    // title bar and the taskbar take from 96 to 192 dpi in 32 bits; and 256
    // pixels as a PNG (its size listed as 0).
    struct ExpectedImage {
        int size;
        // The colour count as the group entry lists it, 0 for the 32-bit images.
        int colours;
        int bits;
        bool png;
    };
    // The order counts: entry i of the group is compared with element i here.
    constexpr std::array<ExpectedImage, 12> expected{{{32, 16, 4, false},
                                                      {16, 16, 4, false},
                                                      {32, 2, 1, false},
                                                      {48, 16, 4, false},
                                                      {16, 0, 32, false},
                                                      {20, 0, 32, false},
                                                      {24, 0, 32, false},
                                                      {32, 0, 32, false},
                                                      {40, 0, 32, false},
                                                      {48, 0, 32, false},
                                                      {64, 0, 32, false},
                                                      {256, 0, 32, true}}};
    check(header.type == 1 && header.count == expected.size() && images >= expected.size(),
          "first icon group %s: %u image(s) (want %zu)", narrow(first).c_str(), header.count,
          expected.size());

    // Goes on after a wrong count, but only over images that are expected, claimed by the header
    // and present in the bytes.
    for (std::size_t i = 0; i < expected.size() && i < header.count && i < images; ++i) {
        const ExpectedImage &want = expected[i];
        GroupIconEntry entry;
        std::memcpy(&entry, group.data() + sizeof header + i * sizeof entry, sizeof entry);
        // The entry has one byte for each dimension, so 256 & 0xFF gives the listed 0, while 48
        // stays 48.
        check(entry.width == (want.size & 0xFF) && entry.height == (want.size & 0xFF) &&
                  entry.colorCount == want.colours && entry.bitCount == want.bits,
              "icon image %zu listed as %ux%u, %u colours, %u bit(s) (want %dx%d, %d colours)", i + 1,
              entry.width, entry.height, entry.colorCount, entry.bitCount, want.size & 0xFF, want.size & 0xFF,
              want.colours);

        const std::string_view image = resource(module, MAKEINTRESOURCEW(entry.id), RT_ICON);
        if (want.png) {
            // A PNG: its signature, then the header chunk with the size (big-endian).
            constexpr std::string_view signature("\x89PNG\r\n\x1a\n", 8);
            // Puts the highest byte first: 00 00 01 00 gives 256. It stops at the end of the
            // image, so a truncated one yields a different number instead of a read past its
            // bytes.
            const auto big32 = [&](std::size_t at) {
                unsigned long value = 0;
                for (std::size_t k = at; k < at + 4 && k < image.size(); ++k) {
                    value = (value << 8) | static_cast<unsigned char>(image[k]);
                }
                return value;
            };
            // The 8-byte signature is followed by the chunk's 4-byte length and its 4-byte type at
            // 12, which puts the width at 16 and the height at 20.
            check(image.size() == entry.bytesInRes && image.substr(0, 8) == signature &&
                      image.substr(12, 4) == "IHDR" && big32(16) == 256 && big32(20) == 256,
                  "icon image %zu is a %lux%lu PNG of %zu bytes (want 256x256, %lu bytes)", i + 1, big32(16),
                  big32(20), image.size(), entry.bytesInRes);
        } else {
            // A bitmap of colour and mask, twice as high as wide.
            BITMAPINFOHEADER bitmap{};
            // A shorter image leaves the header zeroed, and biSize then fails the check.
            if (image.size() >= sizeof bitmap) {
                std::memcpy(&bitmap, image.data(), sizeof bitmap);
            }
            // The stored height covers the colour rows and the mask rows together, so a 32-pixel
            // image says 64. The message halves it to show the size one sees.
            check(image.size() == entry.bytesInRes && bitmap.biSize == sizeof bitmap &&
                      bitmap.biWidth == want.size && bitmap.biHeight == 2 * want.size &&
                      bitmap.biBitCount == want.bits,
                  "icon image %zu is %ldx%ld, %u bit(s), %zu bytes (want %dx%d, %d bit(s), %lu bytes)", i + 1,
                  bitmap.biWidth, bitmap.biHeight / 2, bitmap.biBitCount, image.size(), want.size, want.size,
                  want.bits, entry.bytesInRes);
        }
        // Has Windows itself build the icon from the bytes, which goes beyond the header fields
        // checked above. It is asked for the real size, 256 for the PNG, not the listed 0.
        HICON icon = image.empty()
                         ? nullptr
                         : CreateIconFromResourceEx(reinterpret_cast<PBYTE>(const_cast<char *>(image.data())),
                                                    static_cast<DWORD>(image.size()), TRUE, 0x00030000,
                                                    want.size, want.size, LR_DEFAULTCOLOR);
        check(icon != nullptr, "icon image %zu makes an icon (CreateIconFromResourceEx)", i + 1);
        if (icon != nullptr) {
            // An icon made without LR_SHARED belongs to the caller.
            DestroyIcon(icon);
        }
    }
}

void checkResources(const wchar_t *path)
{
    // Loaded as data, the program is mapped for its resources and none of its code runs.
    HMODULE module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) {
        check(false, "resources unreadable (LoadLibraryExW: error %lu)", GetLastError());
        return;
    }
    checkIcon(module);
    // The manifest Windows applies when it starts the program.
    const std::string_view manifest = resource(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
    check(manifest.find("<assembly") != std::string_view::npos, "manifest (RT_MANIFEST 1) %s",
          manifest.empty() ? "missing" : "present");
    // The program's own identity, the manifest's first, carries the version.
    const std::string version = std::to_string(versionQuad[0]) + '.' + std::to_string(versionQuad[1]) + '.' +
                                std::to_string(versionQuad[2]) + '.' + std::to_string(versionQuad[3]);
    // Later assemblyIdentity elements may name assemblies the program depends on, so only the
    // first is examined.
    const std::size_t identity = manifest.find("<assemblyIdentity");
    // If no identity was found the search starts at npos and finds nothing either. The + 2 below
    // takes the closing "/>" into the element.
    const std::size_t identityEnd = manifest.find("/>", identity);
    const std::string_view element =
        identity == std::string_view::npos || identityEnd == std::string_view::npos
            ? std::string_view("none")
            : manifest.substr(identity, identityEnd + 2 - identity);
    // The leading space keeps a match from starting inside a longer attribute name, and it means
    // each of the two attributes must follow a space, not a line break. The element is printed
    // with a length because a view into the manifest has no terminating null.
    check(element.find(" name=\"Velmora\"") != std::string_view::npos &&
              element.find(" version=\"" + version + '"') != std::string_view::npos,
          "manifest identity %.*s (want name Velmora, version %s)", static_cast<int>(element.size()),
          element.data(), version.c_str());
    // Comes last because manifest and element still point into the module.
    FreeLibrary(module);
}

} // namespace

// Exits with 2 for wrong usage, which keeps it apart from the 1 of a failed check. The resources
// are checked even when the version record failed.
int wmain(int argc, wchar_t **argv)
{
    // "\n" stays one byte under Wine, as in every other test's output.
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc != 2) {
        std::fputs("usage: version_test Velmora.exe\n", stderr);
        return 2;
    }
    checkVersionRecord(argv[1]);
    checkResources(argv[1]);
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
