/*
 * Turns text into polylines in three steps: a table gives each character a stroke string, a parser
 * reads that string into grid points, and the layout shifts, shears and scales the points into
 * place. The pen position stays in grid units until the final multiplication, so spacing grows
 * with the cap height.
 */
#include "StrokeFont.h"

#include <cstdlib>
#include <stdexcept>

namespace vorna::content {
namespace {

// Polylines separated by '|', points by spaces, coordinates "x,y".
const char* glyphStrokes(char c) {
    // Stroke and point order here becomes the order of the layout's strokes, which the text meshes
    // follow as writing order. A closed outline repeats its first point, as 'O' does with 1,0.
    switch (c) {
        case 'A':
            return "0,0 2,6 4,0|0.7,2 3.3,2";
        case 'B':
            return "0,3 3,3 4,4 4,5 3,6 0,6 0,0 3,0 4,1 4,2 3,3";
        case 'C':
            return "4,5 3,6 1,6 0,5 0,1 1,0 3,0 4,1";
        case 'D':
            return "0,0 0,6 2.4,6 4,4.4 4,1.6 2.4,0 0,0";
        case 'E':
            return "4,6 0,6 0,0 4,0|0,3 3,3";
        case 'F':
            return "4,6 0,6 0,0|0,3 3,3";
        case 'G':
            return "4,5 3,6 1,6 0,5 0,1 1,0 3,0 4,1 4,3 2.4,3";
        case 'H':
            return "0,0 0,6|4,0 4,6|0,3 4,3";
        case 'I':
            return "2,0 2,6|1,6 3,6|1,0 3,0";
        case 'J':
            return "4,6 4,1 3,0 1,0 0,1";
        case 'K':
            return "0,0 0,6|4,6 0,2|1.4,3.4 4,0";
        case 'L':
            return "0,6 0,0 4,0";
        case 'M':
            return "0,0 0,6 2,3 4,6 4,0";
        case 'N':
            return "0,0 0,6 4,0 4,6";
        case 'O':
            return "1,0 0,1 0,5 1,6 3,6 4,5 4,1 3,0 1,0";
        case 'P':
            return "0,0 0,6 3,6 4,5 4,4 3,3 0,3";
        case 'Q':
            return "1,0 0,1 0,5 1,6 3,6 4,5 4,1 3,0 1,0|2.6,1.4 4,0";
        case 'R':
            return "0,0 0,6 3,6 4,5 4,4 3,3 0,3|2,3 4,0";
        case 'S':
            return "4,5 3,6 1,6 0,5 0,4 1,3 3,3 4,2 4,1 3,0 1,0 0,1";
        case 'T':
            return "0,6 4,6|2,6 2,0";
        case 'U':
            return "0,6 0,1 1,0 3,0 4,1 4,6";
        case 'V':
            return "0,6 2,0 4,6";
        case 'W':
            return "0,6 1,0 2,4 3,0 4,6";
        case 'X':
            return "0,0 4,6|0,6 4,0";
        case 'Y':
            return "0,6 2,3 4,6|2,3 2,0";
        case 'Z':
            return "0,6 4,6 0,0 4,0";
        case '-':
            return "1,3 3,3";
        case '.':
            return "2,0 2,0.4";
        // Empty, not null: a space adds no strokes but still advances the pen, while null makes
        // layoutText throw.
        case ' ':
            return "";
        default:
            return nullptr;
    }
}

std::vector<Polyline> parse(const char* strokes) {
    std::vector<Polyline> lines(1);
    const char* p = strokes;
    while (*p) {
        if (*p == '|') {
            lines.emplace_back();
            ++p;
        } else if (*p == ' ') {
            ++p;
        } else {
            char* end = nullptr;
            const float x = std::strtof(p, &end);
            // Reading restarts one character past the x value, so the comma must follow it
            // directly, with no space between.
            const float y = std::strtof(end + 1, &end);  // skips the comma
            lines.back().push_back({x, y});
            p = end;
        }
    }
    // An empty string leaves the initial polyline without points; dropping it means a space yields
    // no strokes.
    if (lines.back().empty()) lines.pop_back();
    return lines;
}

}  // namespace

TextLayout layoutText(const std::string& text, float capHeight, float tracking, float slant) {
    const float scale = capHeight / 6.0f;
    TextLayout layout;
    layout.height = capHeight;
    float pen = 0;
    for (char c : text) {
        const char* strokes = glyphStrokes(c);
        if (!strokes) throw std::runtime_error(std::string("no glyph for character '") + c + "'");
        for (auto line : parse(strokes)) {
            // The shear uses the unscaled y, so baseline points stay put.
            for (auto& point : line) point = {(point.x + pen + slant * point.y) * scale, point.y * scale};
            layout.strokes.push_back(std::move(line));
        }
        pen += 4 + tracking;
    }
    // The last letter's trailing gap is taken off: two letters at cap height 60 and tracking 2
    // leave the pen at 12, giving (12 - 2) * 10 = 100.
    layout.width = (pen - tracking) * scale;
    return layout;
}

}  // namespace vorna::content
