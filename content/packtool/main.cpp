// packtool: writes and reads RAR 2.0 archives, including the show's scrambled data pack.
#include "Commands.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

// A raw string, so line breaks and indentation are printed exactly as they stand here. The exit
// statuses it promises are produced in main and in the commands, so a change there has to be
// repeated in this text.
const char* help = R"(usage:
  packtool create [--solid] [--store] [--no-multimedia] [--marker rar|pack] [--scramble] OUT FILE...
  packtool list ARCHIVE
  packtool extract ARCHIVE [DEST]
  packtool verify ARCHIVE
  packtool --help

create    writes a RAR 2.0 archive OUT holding the FILEs. A FILE given as NAME=PATH is stored
          under the member name NAME (may contain '/'); otherwise under its base name.
            --solid      one compression stream across all members (better for many small files)
            --store      no compression
            --no-multimedia  never use multimedia (audio) mode
            --marker rar   the standard RAR marker, readable by other tools (default)
            --marker pack  the show's own marker
            --scramble   apply the show's three XOR passes (for the embedded pack)
          Members are compressed with the RAR 2.0 method; blocks that look like audio use its
          multimedia mode. SOURCE_DATE_EPOCH, when set, fixes every file time.
list      shows the members of a RAR 1.5-2.x archive or a pack, scrambled or not.
extract   writes every member below DEST (default: the current folder), never through a
          symbolic link; a member that cannot be written is skipped with the reason.
verify    unpacks every member and checks its CRC.

Member names are shown with control characters escaped.
Exit status: 0 on success, 1 when any member failed or was skipped, 2 on usage or file errors
(including a file that is no archive and a damaged header).
)";

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> all(argv + 1, argv + argc);
    // Help that was asked for is a success on standard output; a call without arguments is a usage
    // error, so the same text goes to standard error with status 2.
    if (all.empty() || all[0] == "--help" || all[0] == "-h" || all[0] == "help") {
        std::fputs(help, all.empty() ? stderr : stdout);
        return all.empty() ? 2 : 0;
    }
    const std::string command = all[0];
    const std::vector<std::string> args(all.begin() + 1, all.end());
    // Help wins at any position and before the command is looked at, so "extract a.rar --help"
    // touches no archive. A file really named "-h" has to be given as "./-h".
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(help, stdout);
            return 0;
        }
    }
    // A command's own status, such as 1 for failed members, is returned directly. Errors that stop
    // a whole command, such as a missing archive argument, arrive here as exceptions.
    try {
        if (command == "create")
            return vorna::packtool::createCommand(args);
        if (command == "list")
            return vorna::packtool::listCommand(args);
        if (command == "extract")
            return vorna::packtool::extractCommand(args);
        if (command == "verify")
            return vorna::packtool::verifyCommand(args);
        std::fprintf(stderr, "packtool: unknown command '%s' (try --help)\n", command.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "packtool: %s\n", e.what());
    }
    // Reached after an unknown command and after a caught exception, so both end with the status
    // for usage and file errors.
    return 2;
}
