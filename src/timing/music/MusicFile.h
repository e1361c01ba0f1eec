#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorna {

// The soundtrack is a separate file: beside the program in a build tree, under share/vorna once
// installed.
inline constexpr const char* musicFileName = "vorna.mp3";

// Thrown when the soundtrack cannot be found, read or played; the message names the file and
// how to run the show without music.
class MusicError : public std::runtime_error {
public:
    explicit MusicError(const std::string& reason);
};

// Where the soundtrack is looked for, in order: the working directory, the program's folder (a
// build tree), then the data folder of an install tree, found from the program's folder.
std::vector<std::filesystem::path> musicSearchFolders();

// The first folder's file named musicFileName that exists; throws MusicError listing the folders.
std::filesystem::path findMusicFile(const std::vector<std::filesystem::path>& folders);

}  // namespace vorna
