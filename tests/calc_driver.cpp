// Reads lines of three TAB-separated input texts (Iam, Ua0, Uamin) and writes,
// for each, the Raa, Pout and Pa captions a freshly started window shows after
// one Calculate (empty where a caption was not set), then the failure kind:
//
//   $ printf '300\t400\t60\n0\t400\t60\n' | calc_driver
//   4533.3	43.3	14.3
//   			division-by-zero
//
// --separator S sets the user's decimal separator (default "."): the captions
// are written with it, and the texts read it as a point beside ".".
// A line with fewer fields reads the missing ones as empty; the third field
// runs to the end of the line. Any bytes are accepted.

#include "calc/stage.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>

namespace {

std::string_view nextField(std::string_view &line, bool last)
{
    if (last) {
        return std::exchange(line, {});
    }
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
        return std::exchange(line, {});
    }
    const std::string_view field = line.substr(0, tab);
    line.remove_prefix(tab + 1);
    return field;
}

} // namespace

int main(int argc, char **argv)
{
    std::string separator = ".";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--separator" && i + 1 < argc) {
            separator = argv[++i];
        } else {
            std::cerr << "usage: calc_driver [--separator S] < lines\n";
            return 2;
        }
    }

#ifdef _WIN32
    // Bytes in and out as on Linux: text mode would end lines with CR LF, drop
    // the CR of a CR LF read and stop reading at the first Ctrl-Z.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        std::string_view rest = line;
        const std::string_view iam = nextField(rest, false);
        const std::string_view ua0 = nextField(rest, false);
        const std::string_view uamin = nextField(rest, true);

        const auto result = velmora::calc::calculateStage(iam, ua0, uamin, separator);
        std::cout << result.raa.value_or("") << '\t' << result.pout.value_or("") << '\t'
                  << result.pa.value_or("") << '\t'
                  << (result.failure ? velmora::runtime::failureName(result.failure->kind) : "") << '\n';
    }
    return 0;
}
