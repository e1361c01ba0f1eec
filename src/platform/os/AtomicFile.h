#pragma once

#include <filesystem>
#include <string_view>

namespace vorna::os {

// Replaces `path` with `contents` so that a reader sees the old file or the new one, never a
// part: the bytes go to a temporary file in the same folder, are flushed to disk and then renamed
// over the target. The folder is created when missing. Throws std::runtime_error naming the file
// and the reason; the old file is then untouched and no temporary file is left.
void writeFileAtomically(const std::filesystem::path& path, std::string_view contents);

}  // namespace vorna::os
