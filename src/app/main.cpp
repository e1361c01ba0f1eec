#include <cstdio>
#include <cstring>

namespace {

constexpr const char* usage =
    "Usage: vorna [OPTION]...\n"
    "Plays the Vorna real-time 3D show.\n"
    "\n"
    "  -h, --help     show this help and exit\n";

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
        std::fprintf(stderr, "vorna: unknown option '%s'\nTry 'vorna --help' for more information.\n", argv[i]);
        return 2;
    }
    // The show itself is not wired in yet: without options, say what the program will do.
    std::fputs(usage, stdout);
    return 0;
}
