/*
 * Finds the soundtrack by trying folders in order and stopping at the first that holds the file;
 * if none does, the MusicError also tells how to run without sound.
 */
#include "timing/music/MusicFile.h"

#include <system_error>

namespace vorna {

MusicError::MusicError(const std::string& reason)
    : std::runtime_error("music: " + reason + "\nStart with --no-music to run the show without sound.")
{
}

std::vector<std::filesystem::path> musicSearchFolders()
{
    std::vector<std::filesystem::path> folders;
    std::error_code error;
    // Asking through an error code keeps a failed lookup from throwing: that folder is just left
    // out.
    if (auto current = std::filesystem::current_path(error); !error) {
        folders.push_back(std::move(current));
    }
    if (auto program = std::filesystem::read_symlink("/proc/self/exe", error); !error) {
        folders.push_back(program.parent_path());
        // Normalising is purely textual, so it tidies the path without touching the disk.
        folders.push_back((program.parent_path() / VORNA_DATA_FROM_PROGRAM).lexically_normal());
    }
    return folders;
}

std::filesystem::path findMusicFile(const std::vector<std::filesystem::path>& folders)
{
    std::string looked;
    for (const auto& folder : folders) {
        const auto candidate = folder / musicFileName;
        std::error_code error;
        // An error while checking counts as not found, and the search goes on.
        if (std::filesystem::exists(candidate, error)) {
            return candidate;
        }
        looked += (looked.empty() ? "" : ", ") + folder.string();
    }
    throw MusicError(std::string("cannot find '") + musicFileName + "' (looked in " +
                     (looked.empty() ? std::string("no folder") : looked) + ")");
}

}  // namespace vorna
