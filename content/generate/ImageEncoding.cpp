/*
 * Turns a canvas into a complete image file held in memory. Each encoder reads the pixels row by
 * row from y = 0 and passes each channel through quantise. PNG and JPEG flatten the canvas with
 * interleave and give it to stb_image_write, which returns the file through append; DDS is written
 * directly, header first, with putU32. The encoders share no state between calls.
 */
#include "ImageEncoding.h"

#include <stb_image_write.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace vorna::content {
namespace {

// fmax drops a NaN in favour of 0, so it ends as 0 and never reaches the cast; 0.5 gives 127.5,
// which rounds to 128.
std::uint8_t quantise(float x) {
    return static_cast<std::uint8_t>(std::lround(std::fmin(std::fmax(x, 0.0f), 1.0f) * 255.0f));
}

// Rows are packed without padding. channels must not exceed 4, the size of values.
std::vector<std::uint8_t> interleave(const Canvas& canvas, int channels) {
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(canvas.width()) * canvas.height() * channels);
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const Rgba& p = canvas.at(x, y);
            const float values[4] = {p.r, p.g, p.b, p.a};
            for (int c = 0; c < channels; ++c) out.push_back(quantise(values[c]));
        }
    }
    return out;
}

// stb may call this several times for one file, so each piece goes after the last.
void append(void* context, void* data, int size) {
    auto* bytes = static_cast<Bytes*>(context);
    const auto* first = static_cast<const std::uint8_t*>(data);
    bytes->insert(bytes->end(), first, first + size);
}

// Lowest byte first, whatever the host's byte order: 124 becomes 7C 00 00 00.
void putU32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

Bytes encodePng(const Canvas& canvas, int channels) {
    const auto pixels = interleave(canvas, channels);
    Bytes out;
    // The last argument is the row stride in bytes, which must match interleave's packing: 1024
    // pixels of 4 channels give 4096.
    if (!stbi_write_png_to_func(append, &out, canvas.width(), canvas.height(), channels, pixels.data(),
                                canvas.width() * channels)) {
        throw std::runtime_error("PNG encoding failed");
    }
    return out;
}

Bytes encodeJpeg(const Canvas& canvas, int quality) {
    // Alpha is dropped, not blended, so transparent pixels show their stored colour.
    const auto pixels = interleave(canvas, 3);
    Bytes out;
    if (!stbi_write_jpg_to_func(append, &out, canvas.width(), canvas.height(), 3, pixels.data(), quality)) {
        throw std::runtime_error("JPEG encoding failed");
    }
    return out;
}

Bytes encodeDds(const Canvas& canvas) {
    const auto w = static_cast<std::uint32_t>(canvas.width());
    const auto h = static_cast<std::uint32_t>(canvas.height());
    // The 4 magic bytes and the 124-byte header put the first pixel at byte 128.
    Bytes out{'D', 'D', 'S', ' '};
    // DDS_HEADER: size, flags (caps | height | width | pitch | pixelformat), height, width, pitch,
    // depth, mip count, 11 reserved words.
    putU32(out, 124);
    putU32(out, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000);
    putU32(out, h);
    putU32(out, w);
    putU32(out, w * 4);
    putU32(out, 0);
    putU32(out, 1);
    for (int i = 0; i < 11; ++i) putU32(out, 0);
    // DDS_PIXELFORMAT: size, flags (RGB | alpha pixels), fourCC, bit count, R, G, B, A masks.
    putU32(out, 32);
    putU32(out, 0x40 | 0x1);
    putU32(out, 0);
    putU32(out, 32);
    // The masks apply to a little-endian 32-bit pixel, so the bytes below must follow in the order
    // B, G, R, A.
    putU32(out, 0x00FF0000);
    putU32(out, 0x0000FF00);
    putU32(out, 0x000000FF);
    putU32(out, 0xFF000000);
    putU32(out, 0x1000);  // caps: texture
    for (int i = 0; i < 4; ++i) putU32(out, 0);
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            const Rgba& p = canvas.at(static_cast<int>(x), static_cast<int>(y));
            out.push_back(quantise(p.b));
            out.push_back(quantise(p.g));
            out.push_back(quantise(p.r));
            out.push_back(quantise(p.a));
        }
    }
    return out;
}

}  // namespace vorna::content
