#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// A picture being painted: float RGBA channels, nominally 0..1, rows from the top. Painting in
// float keeps soft gradients free of banding until the single quantisation when a file is
// written.

namespace vorna::content {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

Rgba operator+(Rgba x, Rgba y);
Rgba operator*(Rgba x, float s);
Rgba mix(Rgba x, Rgba y, float t);
// Rgb multiplied component-wise, alpha kept from x.
Rgba tint(Rgba x, Rgba y);
// Straight-alpha "over": src drawn on top of dst.
Rgba over(Rgba dst, Rgba src);
// 0xRRGGBB as a colour with alpha 1.
Rgba hex(std::uint32_t rgb);

class Canvas {
public:
    Canvas(int width, int height, Rgba fill = {0, 0, 0, 1});

    int width() const { return width_; }
    int height() const { return height_; }
    Rgba& at(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    const Rgba& at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    // Bilinear lookup with wrap-around, u and v in texture space (0..1 spans the picture).
    Rgba sample(float u, float v) const;

    // Calls shade(u, v) at every pixel centre (u, v in 0..1) and stores the result.
    void paint(const std::function<Rgba(float u, float v)>& shade);
    // As paint, but the shader sees the current colour and returns the new one.
    void filter(const std::function<Rgba(Rgba current, float u, float v)>& shade);

private:
    int width_;
    int height_;
    std::vector<Rgba> pixels_;
};

}  // namespace vorna::content
