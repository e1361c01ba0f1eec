// vorna_generate: writes the show's textures and meshes under their pack member names.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "AssetTable.h"

namespace {

namespace fs = std::filesystem;
using vorna::content::assetTable;

void usage(std::FILE* out) {
    std::fputs(
        "Usage: vorna_generate --list\n"
        "       vorna_generate --out DIR [NAME...]\n"
        "Generates the show's textures and meshes (deterministic, no input files).\n"
        "  --list       print every member name, one per line, in running order\n"
        "  --out DIR    write the members (all, or the NAMEs given) into DIR; writing all\n"
        "               also writes DIR/assets.txt with one 'member=path' line each\n"
        "  --help       show this text\n",
        out);
}

// A failed open needs no check of its own: the write then does nothing and the stream stays in its
// failed state, so the result is false.
bool writeFile(const fs::path& path, const vorna::content::Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

// Returns the process exit status. An empty name list selects the whole table.
int generate(const fs::path& out, const std::vector<std::string>& names) {
    // With the error_code overload a folder that already exists is no error, so a run can be
    // repeated into the same place.
    std::error_code error;
    fs::create_directories(out, error);
    if (error) {
        std::fprintf(stderr, "vorna_generate: cannot create folder %s: %s\n", out.c_str(), error.message().c_str());
        return 1;
    }
    // The set drops repeated names, so a name given twice does not count as two requests.
    const std::set<std::string> wanted(names.begin(), names.end());
    // The jobs point into the table, so its entries must stay in place until the manifest text has
    // been built.
    std::vector<const vorna::content::AssetEntry*> jobs;
    for (const auto& entry : assetTable()) {
        if (wanted.empty() || wanted.count(entry.name)) jobs.push_back(&entry);
    }
    // Checked before the workers start: one unknown name ends the run with no asset written.
    for (const auto& name : wanted) {
        const bool known = std::any_of(jobs.begin(), jobs.end(), [&](const auto* job) { return job->name == name; });
        if (!known) {
            std::fprintf(stderr, "vorna_generate: unknown asset '%s' (see --list)\n", name.c_str());
            return 1;
        }
    }

    // Assets are independent of each other, so they are made on every core; each one's bytes
    // depend only on its own generator, never on the order the workers take them in.
    const auto start = std::chrono::steady_clock::now();
    const bool interactive = isatty(STDERR_FILENO) != 0;
    // One slot per job, sized up front: each worker writes only the slot of the job it took, so no
    // lock is needed. An empty string means success.
    std::vector<std::string> failures(jobs.size());
    std::atomic<std::size_t> next{0};
    std::mutex progress;
    std::size_t done = 0;
    const auto work = [&] {
        // The atomic increment hands each index to one worker. The counter runs past the end, once
        // per worker: 3 jobs and 2 workers leave it at 5.
        for (std::size_t i; (i = next++) < jobs.size();) {
            const auto& entry = *jobs[i];
            const fs::path path = out / entry.name;
            // An exception escaping a thread would end the whole program, so it becomes this job's
            // failure and the worker goes on.
            try {
                if (!writeFile(path, entry.make())) failures[i] = "cannot write " + path.string();
            } catch (const std::exception& e) {
                failures[i] = std::string("generating failed: ") + e.what();
            }
            // Guards both the count and the terminal line, so the counter shown never runs
            // backwards.
            const std::lock_guard lock(progress);
            ++done;
            // A live counter on a terminal; build logs get only the summary line.
            if (interactive) std::fprintf(stderr, "\r[%zu/%zu] %-24s", done, jobs.size(), entry.name.c_str());
        }
    };
    // hardware_concurrency may return 0 when unknown, which becomes 1; 16 cores become 8.
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> workers;
    // Starts at 1 because the calling thread works too: a count of 8 starts 7 threads.
    for (unsigned i = 1; i < count; ++i) workers.emplace_back(work);
    work();
    // The workers use this function's locals by reference, and the failures may be read only after
    // every join.
    for (auto& worker : workers) worker.join();
    if (interactive) std::fputc('\n', stderr);

    int result = 0;
    std::string manifest;
    // Reports follow job order, whichever worker finished first.
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (!failures[i].empty()) {
            std::fprintf(stderr, "vorna_generate: asset '%s': %s\n", jobs[i]->name.c_str(), failures[i].c_str());
            result = 1;
        }
        manifest += jobs[i]->name + "=" + (out / jobs[i]->name).string() + "\n";
    }
    // One failed job is enough to skip the manifest; members already written stay in the folder.
    if (result != 0) return result;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "vorna_generate: %zu assets in %.1f s\n", jobs.size(), seconds);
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
        // Help that was asked for goes to stdout with status 0; a call without arguments gets the
        // same text on stderr and status 1.
        usage(args.empty() ? stderr : stdout);
        return args.empty() ? 1 : 0;
    }
    if (args[0] == "--list" && args.size() == 1) {
        for (const auto& entry : assetTable()) std::printf("%s\n", entry.name.c_str());
        return 0;
    }
    if (args[0] == "--out" && args.size() >= 2) {
        // With no names after the folder the range is empty, which asks for the full set.
        return generate(args[1], {args.begin() + 2, args.end()});
    }
    std::fprintf(stderr, "vorna_generate: unrecognised arguments\n");
    usage(stderr);
    return 1;
}
