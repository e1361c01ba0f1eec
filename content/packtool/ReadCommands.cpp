#include "Commands.h"
#include "DestinationFolder.h"
#include "FileIo.h"
#include "OrderedWork.h"
#include "pack/ArchiveCatalog.h"
#include "pack/Crc32.h"
#include "pack/PackScramble.h"
#include "platform/os/PrintableText.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>

namespace vorna::packtool {

namespace fs = std::filesystem;
using pack::ArchiveCatalog;
using pack::CatalogEntry;

namespace {

struct OpenArchive {
    std::optional<MappedFile> file;
    std::vector<std::uint8_t> unscrambled;
    bool scrambled = false;
    std::optional<ArchiveCatalog> catalog;
};

// Whether the file starts with a marker, plain or scrambled, judged from its first bytes alone.
bool startsLikeAnArchive(const std::string& path)
{
    // Un-scrambling a byte depends on its neighbour, so a few more bytes than the marker are read.
    std::vector<std::uint8_t> start = readFileStart(path, 64);
    if (pack::detectMarker(start))
        return true;
    pack::scramble(start);
    return pack::detectMarker(start).has_value();
}

// Member names come from the archive: shown escaped and cut, never raw.
std::string shown(const CatalogEntry& e) { return os::printableText(e.displayName()); }

// Reads a plain archive or a scrambled pack: a file without a marker is tried un-scrambled. A
// file that starts like neither is refused before more than its first bytes are read.
void openArchive(const std::string& path, OpenArchive& archive)
{
    if (!startsLikeAnArchive(path))
        throw std::runtime_error("'" + path + "': not a RAR archive (no RAR or pack marker at the start)");
    archive.file.emplace(path);
    std::span<const std::uint8_t> bytes = archive.file->bytes();
    if (!pack::detectMarker(bytes)) {
        std::vector<std::uint8_t> plain(bytes.begin(), bytes.end());
        pack::scramble(plain);
        if (pack::detectMarker(plain)) {
            archive.unscrambled = std::move(plain);
            archive.scrambled = true;
            bytes = archive.unscrambled;
        }
    }
    std::string error;
    archive.catalog = ArchiveCatalog::open(bytes, error);
    if (!archive.catalog)
        throw std::runtime_error("'" + path + "': " + os::printableText(error, 600));
}

std::string describe(const OpenArchive& a)
{
    std::string s = a.catalog->marker() == pack::Marker::Pack ? "pack" : "RAR";
    if (a.scrambled)
        s += ", scrambled";
    if (a.catalog->solid())
        s += ", solid";
    return s;
}

const char* methodName(const CatalogEntry& e)
{
    if (e.directory())
        return "dir";
    if (e.encrypted())
        return "encrypted";
    return e.file.stored() ? "stored" : "2.0";
}

// Member names come from the archive: never let one climb out of the destination. A NUL byte
// would end the name the system sees early ("..\0x/f" is "..", then "f" above the destination).
bool safeRelative(const fs::path& p)
{
    if (p.empty() || p.is_absolute() || p.has_root_name() || p.native().find('\0') != std::string::npos)
        return false;
    for (const fs::path& part : p)
        if (part == "..")
            return false;
    return true;
}

// Checks the CRC of a member's bytes as they come and passes them on to a file, if any.
class CheckingSink final : public pack::ByteSink {
public:
    explicit CheckingSink(StagedFile* file) : file_(file) { }
    void write(std::span<const std::uint8_t> bytes) override
    {
        crc_ = pack::crc32(bytes, crc_);
        if (file_ != nullptr)
            file_->write(bytes);
    }
    std::uint32_t crc() const { return crc_; }

private:
    StagedFile* file_;
    std::uint32_t crc_ = 0;
};

// Unpacks the members of one archive, on as many threads as the machine runs when the members
// are independent of each other (each thread with a decoder of its own), else one after the
// other with the catalog's decoder.
class MemberUnpacker {
public:
    MemberUnpacker(ArchiveCatalog& catalog, bool mayRunAtOnce)
        : catalog_(catalog),
          decoders_(mayRunAtOnce && catalog.independent() ? std::max(1u, std::thread::hardware_concurrency()) : 0)
    {
    }

    unsigned workers() const { return std::max<unsigned>(1, static_cast<unsigned>(decoders_.size())); }

    // Unpacks entry index on worker into file (or only checks it when file is null); the reason
    // when that fails or the bytes do not match their CRC.
    std::optional<std::string> unpackVerified(std::size_t index, unsigned worker, StagedFile* file)
    {
        CheckingSink sink(file);
        std::string error;
        bool unpacked;
        if (decoders_.empty()) {
            unpacked = catalog_.unpack(index, sink, error);
        } else {
            if (!decoders_[worker])
                decoders_[worker] = std::make_unique<pack::ArchiveDecoder>();
            unpacked = catalog_.unpackIndependent(index, *decoders_[worker], sink, error);
        }
        if (!unpacked)
            return error;
        if (sink.crc() != catalog_.entries()[index].file.crc)
            return std::string("CRC mismatch");
        return std::nullopt;
    }

private:
    ArchiveCatalog& catalog_;
    std::vector<std::unique_ptr<pack::ArchiveDecoder>> decoders_;  // one per worker, if any
};

// What became of one member: whether it worked out, and the line to show for it, if any.
struct MemberOutcome {
    bool ok = true;
    std::string line;
};

// Why a member's normalised path cannot be written as a file below the destination, if it
// cannot: the name alone says so, before anything is touched.
std::optional<std::string> unwritableFileName(const fs::path& relative)
{
    const std::string name = relative.filename().string();
    if (name.empty() || name == "." || name == "..")
        return std::string("has no file name");
    if (name.starts_with(StagedFile::stagingPrefix))
        return std::string("has a name kept for the tool's temporary files");
    return std::nullopt;
}

std::string requireOne(const std::vector<std::string>& args, const char* command, std::size_t maxArgs)
{
    if (args.empty() || args.size() > maxArgs)
        throw std::runtime_error(std::string(command) + " needs an archive" +
                                 (maxArgs > 1 ? " and optionally a destination folder" : ""));
    return args[0];
}

}  // namespace

int listCommand(const std::vector<std::string>& args)
{
    const std::string path = requireOne(args, "list", 1);
    OpenArchive a;
    openArchive(path, a);
    std::printf("%s (%s)\n%12s %12s  %-9s %-8s  %s\n", path.c_str(), describe(a).c_str(), "size", "packed", "method",
                "crc32", "name");
    for (const CatalogEntry& e : a.catalog->entries())
        std::printf("%12u %12u  %-9s %08x  %s\n", e.file.unpackedSize, e.file.packSize, methodName(e), e.file.crc,
                    shown(e).c_str());
    return 0;
}

int extractCommand(const std::vector<std::string>& args)
{
    const std::string path = requireOne(args, "extract", 2);
    OpenArchive a;
    openArchive(path, a);
    const DestinationFolder dest(args.size() > 1 ? fs::path(args[1]) : fs::current_path());
    const auto& entries = a.catalog->entries();
    const std::size_t count = entries.size();
    // Two members bound for the same file must be written in archive order.
    std::set<fs::path> targets;
    bool distinctTargets = true;
    for (const CatalogEntry& e : entries)
        if (!e.directory() && !targets.insert(fs::path(e.displayName()).lexically_normal()).second)
            distinctTargets = false;
    MemberUnpacker unpacker(*a.catalog, distinctTargets);

    int failures = 0;
    runInOrder<MemberOutcome>(
        count, unpacker.workers(),
        [&](std::size_t i, unsigned worker) {
            const CatalogEntry& e = entries[i];
            const fs::path relative = fs::path(e.displayName()).lexically_normal();
            const std::string skipped = "packtool: '" + path + "': member '" + shown(e) + "' ";
            if (!safeRelative(relative))
                return MemberOutcome{false, skipped + "has an unsafe path; skipped"};
            // One member that cannot be written is skipped with its reason; the rest go on.
            try {
                if (e.directory()) {
                    dest.open(relative);
                    return MemberOutcome{};
                }
                if (const auto problem = unwritableFileName(relative))
                    return MemberOutcome{false, skipped + *problem + "; skipped"};
                const FolderHandle folder = dest.open(relative.parent_path());
                const fs::path target = dest.root() / relative;
                StagedFile file(folder, relative.filename().string(), target);
                if (const auto problem = unpacker.unpackVerified(i, worker, &file))
                    return MemberOutcome{false, "packtool: '" + path + "': cannot extract '" + shown(e) +
                                                    "': " + os::printableText(*problem, 600)};
                file.commit();
                return MemberOutcome{true, "packtool: [" + std::to_string(i + 1) + "/" + std::to_string(count) + "] " +
                                               os::printableText(target.string(), 400)};
            } catch (const std::exception& error) {
                return MemberOutcome{false, skipped + "cannot be written: " + error.what() + "; skipped"};
            }
        },
        [&](std::size_t, MemberOutcome& outcome) {
            if (!outcome.line.empty())
                std::fprintf(stderr, "%s\n", outcome.line.c_str());
            if (!outcome.ok)
                ++failures;
        });
    return failures == 0 ? 0 : 1;
}

int verifyCommand(const std::vector<std::string>& args)
{
    const std::string path = requireOne(args, "verify", 1);
    OpenArchive a;
    openArchive(path, a);
    const auto& entries = a.catalog->entries();
    MemberUnpacker unpacker(*a.catalog, true);

    int failures = 0;
    runInOrder<MemberOutcome>(
        entries.size(), unpacker.workers(),
        [&](std::size_t i, unsigned worker) {
            const CatalogEntry& e = entries[i];
            if (e.directory())
                return MemberOutcome{};
            if (const auto problem = unpacker.unpackVerified(i, worker, nullptr))
                return MemberOutcome{false, "FAILED  " + shown(e) + ": " + os::printableText(*problem, 600)};
            return MemberOutcome{true, "OK      " + shown(e)};
        },
        [&](std::size_t, MemberOutcome& outcome) {
            if (!outcome.line.empty())
                std::printf("%s\n", outcome.line.c_str());
            if (!outcome.ok)
                ++failures;
        });
    std::printf("%s: %s, %zu members, %d failed\n", path.c_str(), describe(a).c_str(), entries.size(), failures);
    return failures == 0 ? 0 : 1;
}

}  // namespace vorna::packtool
