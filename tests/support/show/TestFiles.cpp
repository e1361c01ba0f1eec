/*
 * Reads whole files in binary mode, so line endings stay untouched; a stream that failed to open
 * ends at once and gives an empty result.
 */
#include "TestFiles.h"

#include <fstream>
#include <iterator>

namespace vorna::test {

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string readText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace vorna::test
