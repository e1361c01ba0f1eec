// vorna_generate: writes the show's textures and meshes under their pack member names.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "AssetTable.h"

namespace {

namespace fs = std::filesystem;
using vorna::content::assetTable;

void usage(std::FILE* out) {
    std::fputs("Usage: vorna_generate --list\n"
               "       vorna_generate --out DIR [NAME...]\n"
               "Generates the show's textures and meshes (deterministic, no input files).\n"
               "  --list       print every member name, one per line, in running order\n"
               "  --out DIR    write the members (all, or the NAMEs given) into DIR; writing all\n"
               "               also writes DIR/assets.txt with one 'member=path' line each\n"
               "  --help       show this text\n",
               out);
}

bool writeFile(const fs::path& path, const vorna::content::Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

int generate(const fs::path& out, const std::vector<std::string>& names) {
    std::error_code error;
    fs::create_directories(out, error);
    if (error) {
        std::fprintf(stderr, "vorna_generate: cannot create folder %s: %s\n", out.c_str(), error.message().c_str());
        return 1;
    }
    std::set<std::string> wanted(names.begin(), names.end());
    for (const auto& name : wanted) {
        bool known = false;
        for (const auto& entry : assetTable()) known = known || entry.name == name;
        if (!known) {
            std::fprintf(stderr, "vorna_generate: unknown asset '%s' (see --list)\n", name.c_str());
            return 1;
        }
    }
    const auto start = std::chrono::steady_clock::now();
    std::string manifest;
    std::size_t done = 0;
    const bool interactive = isatty(STDERR_FILENO) != 0;
    const std::size_t total = wanted.empty() ? assetTable().size() : wanted.size();
    for (const auto& entry : assetTable()) {
        if (!wanted.empty() && !wanted.count(entry.name)) continue;
        vorna::content::Bytes bytes;
        try {
            bytes = entry.make();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "vorna_generate: generating asset '%s' failed: %s\n", entry.name.c_str(), e.what());
            return 1;
        }
        const fs::path path = out / entry.name;
        if (!writeFile(path, bytes)) {
            std::fprintf(stderr, "vorna_generate: cannot write asset '%s' to %s\n", entry.name.c_str(), path.c_str());
            return 1;
        }
        manifest += entry.name + "=" + path.string() + "\n";
        ++done;
        // A live counter on a terminal; build logs get only the summary line.
        if (interactive) std::fprintf(stderr, "\r[%zu/%zu] %-24s", done, total, entry.name.c_str());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "%svorna_generate: %zu assets in %.1f s%s\n", interactive ? "\r" : "", done, seconds,
                 interactive ? "                    " : "");
    // The manifest describes a complete set only, so a partial run never leaves one behind that
    // would look complete.
    if (wanted.empty() && !writeFile(out / "assets.txt", {manifest.begin(), manifest.end()})) {
        std::fprintf(stderr, "vorna_generate: cannot write %s\n", (out / "assets.txt").c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        usage(args.empty() ? stderr : stdout);
        return args.empty() ? 1 : 0;
    }
    if (args[0] == "--list" && args.size() == 1) {
        for (const auto& entry : assetTable()) std::printf("%s\n", entry.name.c_str());
        return 0;
    }
    if (args[0] == "--out" && args.size() >= 2) {
        return generate(args[1], {args.begin() + 2, args.end()});
    }
    std::fprintf(stderr, "vorna_generate: unrecognised arguments\n");
    usage(stderr);
    return 1;
}
