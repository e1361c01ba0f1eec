/*
 * Turns the arguments of the create command into an archive file. Options and positional arguments
 * are sorted out first; then each input is read whole and handed to one ArchiveWriter in the order
 * given. The archive grows in memory, is scrambled if requested, and is written at the end, so an
 * exception while reading or packing leaves the output path untouched. Progress and totals go to
 * stderr.
 */
#include "ArchiveWriter.h"
#include "Commands.h"
#include "FileIo.h"
#include "pack/PackScramble.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace vorna::packtool {

namespace fs = std::filesystem;

namespace {

struct Input {
    std::string name;
    fs::path path;
};

// NAME=PATH chooses the member name; a plain PATH uses the file's base name.
Input parseInput(const std::string& arg)
{
    // Splits at the first '=', so "a=b=c" gives the name "a" and the path "b=c". A path that
    // itself contains '=' therefore needs an explicit name in front. A leading '=' would leave the
    // name empty, so such an argument is taken as a plain path.
    const std::size_t eq = arg.find('=');
    if (eq != std::string::npos && eq > 0)
        return {arg.substr(0, eq), arg.substr(eq + 1)};
    return {fs::path(arg).filename().string(), arg};
}

std::time_t modificationTime(const fs::path& path)
{
    // Reproducible builds fix every time stamp through this variable.
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"))
        return static_cast<std::time_t>(std::strtoll(epoch, nullptr, 10));
    const auto ftime = fs::last_write_time(path);
    // The file clock may count from a different epoch than the system clock. The file's distance
    // from now on its own clock is therefore applied to now on the system clock: a file 60 s old
    // maps to system time minus 60 s.
    const auto system = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        ftime - fs::file_time_type::clock::now() + std::chrono::system_clock::now());
    return std::chrono::system_clock::to_time_t(system);
}

}  // namespace

int createCommand(const std::vector<std::string>& args)
{
    WriterOptions options;
    bool scrambled = false;
    std::vector<std::string> positional;
    // Options may stand before, between or after the positional arguments, since both kinds are
    // collected before anything is used.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--solid") {
            options.solid = true;
        } else if (a == "--store") {
            options.store = true;
        } else if (a == "--no-multimedia") {
            options.multimedia = false;
        } else if (a == "--scramble") {
            scrambled = true;
        } else if (a == "--marker") {
            if (i + 1 >= args.size())
                throw std::runtime_error("--marker needs 'rar' or 'pack'");
            const std::string& m = args[++i];
            if (m != "rar" && m != "pack")
                throw std::runtime_error("unknown marker '" + m + "' (use 'rar' or 'pack')");
            options.marker = m == "pack" ? pack::Marker::Pack : pack::Marker::Rar;
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            // A lone "-" is not an option and counts as a positional argument.
            throw std::runtime_error("unknown option '" + a + "' for create");
        } else {
            positional.push_back(a);
        }
    }
    if (positional.empty())
        throw std::runtime_error("create needs an output archive and input files");
    const fs::path output = positional.front();
    ArchiveWriter writer(options);
    std::size_t total = 0;
    // Starts at 1 because entry 0 is the output path; i therefore also serves as the one-based
    // progress number.
    for (std::size_t i = 1; i < positional.size(); ++i) {
        const Input input = parseInput(positional[i]);
        const std::vector<std::uint8_t> bytes = readWholeFile(input.path);
        const MemberSummary s = writer.add(input.name, bytes, modificationTime(input.path));
        total += s.size;
        std::fprintf(stderr, "packtool: [%zu/%zu] %s: %zu -> %zu bytes%s\n", i, positional.size() - 1, s.name.c_str(),
                     s.size, s.packed, s.stored ? " (stored)" : "");
    }
    // A copy, because bytes() gives read-only access and scrambling has to work on the complete
    // archive, after every header is sealed.
    std::vector<std::uint8_t> archive = writer.bytes();
    if (scrambled)
        pack::scramble(archive);
    writeWholeFile(output, archive);
    std::fprintf(stderr, "packtool: wrote '%s': %zu members, %zu bytes from %zu\n", output.c_str(),
                 positional.size() - 1, archive.size(), total);
    return 0;
}

}  // namespace vorna::packtool
