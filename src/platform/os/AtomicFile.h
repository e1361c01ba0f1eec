#pragma once

#include <filesystem>
#include <string_view>

namespace vorna::os {

// Replaces `path` with `contents` so that a reader sees the old file or the new one, never a
// part: the bytes go to a temporary file in the same folder, are flushed to disk and then renamed
// over the target. The folder is created when missing. When `path` is a symbolic link (as dotfile
// managers make), the file it leads to is replaced and the link stays. Temporary files of this
// path that a killed write left behind (older than a minute, so a write running elsewhere keeps
// its own) are removed. Throws std::runtime_error naming the file and the reason; the old file is
// then untouched and no temporary file is left.
void writeFileAtomically(const std::filesystem::path& path, std::string_view contents);

}  // namespace vorna::os
