// Cuts a square out of a frame of the show and scales it to an icon size:
//   vorna_icon_crop FRAME.png LEFT TOP SIDE SIZE OUT.png
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 7) {
        std::fprintf(stderr, "usage: vorna_icon_crop FRAME.png LEFT TOP SIDE SIZE OUT.png\n");
        return 2;
    }
    // atoi gives 0 for text that is no number: a bad LEFT or TOP counts as 0, while a bad SIDE or
    // SIZE is refused by the range check below.
    const int left = std::atoi(argv[2]);
    const int top = std::atoi(argv[3]);
    const int side = std::atoi(argv[4]);
    const int size = std::atoi(argv[5]);
    int width = 0;
    int height = 0;
    int channels = 0;
    // The last argument forces four bytes per pixel, whatever the file holds; the strides and
    // offsets below rely on that.
    unsigned char* frame = stbi_load(argv[1], &width, &height, &channels, 4);
    if (!frame) {
        std::fprintf(stderr, "vorna_icon_crop: cannot read %s: %s\n", argv[1], stbi_failure_reason());
        return 1;
    }
    // The square may touch the frame's edge: in a 1920 wide frame, LEFT 1000 allows SIDE 920 but
    // not 921.
    if (left < 0 || top < 0 || side < 1 || size < 1 || left + side > width || top + side > height) {
        std::fprintf(stderr, "vorna_icon_crop: the square %d,%d side %d does not fit the %dx%d frame\n", left, top,
                     side, width, height);
        stbi_image_free(frame);
        return 1;
    }
    std::vector<unsigned char> icon(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    // With width 1920, TOP 10 and LEFT 20 the offset is (10 * 1920 + 20) * 4 = 76880 bytes.
    const unsigned char* corner = frame + (static_cast<std::size_t>(top) * static_cast<std::size_t>(width) +
                                           static_cast<std::size_t>(left)) * 4;
    // The input stride is the whole frame's row, so each step down lands in the same columns of
    // the square. Channel 3 is the alpha.
    const int scaled = stbir_resize_uint8_srgb(corner, side, side, width * 4, icon.data(), size, size, size * 4, 4, 3, 0);
    stbi_image_free(frame);
    // If scaling failed, no file is written.
    if (!scaled || !stbi_write_png(argv[6], size, size, 4, icon.data(), size * 4)) {
        std::fprintf(stderr, "vorna_icon_crop: cannot write %s\n", argv[6]);
        return 1;
    }
    return 0;
}
