#pragma once

#include "ArchiveWriter.h"
#include "pack/PackScramble.h"

#include <string>
#include <utility>
#include <vector>

// A scrambled pack in the show's format holding the given (name, text) members.
inline std::vector<std::uint8_t> makeTestPack(const std::vector<std::pair<std::string, std::string>>& members)
{
    vorna::packtool::WriterOptions options;
    options.marker = vorna::pack::Marker::Pack;
    vorna::packtool::ArchiveWriter writer(options);
    for (const auto& [name, text] : members) {
        writer.add(name, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, 0);
    }
    std::vector<std::uint8_t> bytes = writer.bytes();
    vorna::pack::scramble(bytes);
    return bytes;
}
