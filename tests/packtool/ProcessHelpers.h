/*
 * Lets tests run real programs through the shell inside throwaway folders. quote() and writeFile()
 * prepare a command and its inputs, run() waits for it to end and returns what it printed, and
 * TempDir removes the folder when it leaves scope.
 */
#pragma once

// Temporary folders, written files and shell commands for tests that drive programs (whole files
// are read with TestFiles.h).
#include "TestFiles.h"

#include <sys/wait.h>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace vorna::packtool::testing {

struct TempDir {
    TempDir()
    {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() / ("packtool-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    // A copy's destructor would delete the folder while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path path;
};

struct RunResult {
    int status;
    std::string output;  // standard output and error together
};

inline RunResult run(const std::string& command)
{
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return {-1, "popen failed"};
    std::string output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    const int status = pclose(pipe);
    // A command ended by a signal has no exit status and gives -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

inline std::string quote(const std::filesystem::path& p)
{
    std::string s = "'";
    // Single quotes allow no escape inside them, so a quote closes the string, follows escaped,
    // and opens it again: a'b becomes 'a'\''b'.
    for (char c : p.string())
        s += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return s + "'";
}

inline void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace vorna::packtool::testing
