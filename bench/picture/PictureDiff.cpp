// How far two frames of the show are apart: mean absolute difference and PSNR over the colour
// channels, the share of pixels that differ at all and the largest difference, and optionally a
// picture of where they differ (every differing pixel lit, brighter the larger the difference) to
// look at.
//
//   picture_diff BEFORE.png AFTER.png [WHERE.png]
//
// Prints one line: "mean M/255 psnr P dB differing D% max X"; exits 1 when the pictures cannot
// be read or are not the same size.

#include "platform/image/ImageDecoder.h"
#include "platform/image/PngWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

std::optional<vorna::image::Image> readPicture(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "picture_diff: cannot open %s\n", path);
        return std::nullopt;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    std::optional<vorna::image::Image> picture = vorna::image::decodeImage(bytes, error);
    if (!picture) {
        std::fprintf(stderr, "picture_diff: cannot read %s: %s\n", path, error.c_str());
    } else if (picture->format != vorna::image::PixelFormat::BGRA8 &&
               picture->format != vorna::image::PixelFormat::BGRX8) {
        std::fprintf(stderr, "picture_diff: %s is not an 8-bit colour picture\n", path);
        return std::nullopt;
    }
    return picture;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4 || std::string(argv[1]) == "--help") {
        std::puts(
            "usage: picture_diff BEFORE.png AFTER.png [WHERE.png]\n"
            "Prints the mean absolute difference (in 1/255), the PSNR over the colour channels,\n"
            "the share of pixels that differ and the largest difference; WHERE.png shows the\n"
            "differing pixels on black.");
        return argc < 3 ? 2 : 0;
    }
    const std::optional<vorna::image::Image> before = readPicture(argv[1]);
    const std::optional<vorna::image::Image> after = readPicture(argv[2]);
    if (!before || !after) {
        return 1;
    }
    const std::uint32_t w = before->width(), h = before->height();
    if (after->width() != w || after->height() != h) {
        std::fprintf(stderr, "picture_diff: %s is %ux%u, %s is %ux%u\n", argv[1], w, h, argv[2], after->width(),
                     after->height());
        return 1;
    }
    const std::vector<std::uint8_t>& a = before->levels.front().data;
    const std::vector<std::uint8_t>& b = after->levels.front().data;
    const std::size_t pixels = static_cast<std::size_t>(w) * h;
    std::vector<std::uint8_t> where(pixels * 4, 0);
    double sum = 0.0, squares = 0.0;
    std::size_t differing = 0;
    int largest = 0;
    for (std::size_t p = 0; p < pixels; ++p) {
        int pixelLargest = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            const int d = std::abs(int{a[p * 4 + c]} - int{b[p * 4 + c]});
            sum += d;
            squares += static_cast<double>(d) * d;
            pixelLargest = std::max(pixelLargest, d);
        }
        largest = std::max(largest, pixelLargest);
        if (pixelLargest > 0) {
            ++differing;
            const auto lit = static_cast<std::uint8_t>(std::min(255, 96 + pixelLargest * 16));
            where[p * 4] = where[p * 4 + 1] = where[p * 4 + 2] = lit;
        }
        where[p * 4 + 3] = 255;
    }
    const double samples = static_cast<double>(pixels) * 3.0;
    const double mse = squares / samples;
    const double psnr = mse > 0.0 ? 10.0 * std::log10(255.0 * 255.0 / mse) : INFINITY;
    std::printf("mean %.4f/255 psnr %.2f dB differing %.3f%% max %d\n", sum / samples, psnr,
                100.0 * static_cast<double>(differing) / static_cast<double>(pixels), largest);
    if (argc == 4) {
        std::string error;
        if (!vorna::image::writePng(argv[3], w, h, where.data(), error)) {
            std::fprintf(stderr, "picture_diff: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
