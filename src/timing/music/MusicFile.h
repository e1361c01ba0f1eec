#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorna {

// The soundtrack lies beside the program as a separate file.
inline constexpr const char* musicFileName = "vorna.mp3";

// Thrown when the soundtrack cannot be found, read or played; the message names the file and
// how to run the show without music.
class MusicError : public std::runtime_error {
public:
    explicit MusicError(const std::string& reason);
};

// Where the soundtrack is looked for, in order: the working directory, then the program's folder.
std::vector<std::filesystem::path> musicSearchFolders();

// The first folder's file named musicFileName that exists; throws MusicError listing the folders.
std::filesystem::path findMusicFile(const std::vector<std::filesystem::path>& folders);

}  // namespace vorna
