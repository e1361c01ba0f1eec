/*
 * Encodes RGBA pixels as PNG into a memory buffer, then writes that buffer to the path in one go,
 * replacing an existing file.
 */
#include "platform/image/PngWriter.h"

#include <stb_image_write.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <vector>

namespace vorna::image {

bool writePng(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
              const std::uint8_t* rgbaTopRowFirst, std::string& error)
{
    // The row stride passed to the encoder is width * 4 as an int, hence the tighter limit on
    // width.
    if (width == 0 || height == 0 || width > INT_MAX / 4 || height > INT_MAX) {
        error = "cannot write " + path.string() + ": invalid picture size " + std::to_string(width) + "x" +
                std::to_string(height);
        return false;
    }
    // Encode in memory and write the file ourselves, so a failed write reports the system's reason.
    std::vector<char> png;
    // The encoder hands over its output through this callback; the lambda captures nothing so that
    // it converts to a plain function pointer, and the vector travels as context.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<char>*>(context);
        out->insert(out->end(), static_cast<char*>(data), static_cast<char*>(data) + size);
    };
    if (!stbi_write_png_to_func(append, &png, int(width), int(height), 4, rgbaTopRowFirst, int(width * 4))) {
        error = "cannot write " + path.string() + ": PNG encoding failed";
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) {
        file.write(png.data(), std::streamsize(png.size()));
        // Closing flushes buffered data, so the check below also catches errors that appear only
        // then.
        file.close();
    }
    if (!file) {
        error = "cannot write " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace vorna::image
