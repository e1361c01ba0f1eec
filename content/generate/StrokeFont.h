#pragma once

#include <string>
#include <vector>

// The project's own lettering: capitals drawn as polylines on a 4 x 6 grid (x right, y up,
// baseline at 0). Logos rasterise the strokes, title and credits meshes sweep tubes along them,
// so every piece of text in the show shares one hand.

namespace vorna::content {

struct Point2 {
    float x = 0, y = 0;
};

using Polyline = std::vector<Point2>;

struct TextLayout {
    std::vector<Polyline> strokes;  // in writing order
    float width = 0;                // from x = 0
    float height = 0;               // cap height
};

// Lays out `text` (A-Z, space, '-', '.') with the given cap height; `tracking` is the gap
// between letters in grid units, `slant` shears x by slant * y. Throws on other characters.
TextLayout layoutText(const std::string& text, float capHeight, float tracking = 1.6f, float slant = 0.0f);

}  // namespace vorna::content
