#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The full-screen modes the dialog offers: every mode of the first display in the desktop's
// pixel format, lowest refresh rate first, then by width and height.

namespace vorna {

struct DisplayMode {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t refreshRate = 0;  // Hz, 0 when the driver does not say
    std::uint32_t format = 0;       // SDL pixel format
    bool operator==(const DisplayMode&) const = default;
};

struct DisplayModes {
    std::vector<DisplayMode> modes;
    DisplayMode desktop;
};

// Keeps the modes in the desktop's format and sorts them by refresh rate, width, height.
// Duplicates stay: the list mirrors what the driver reports.
std::vector<DisplayMode> filterAndSortModes(std::vector<DisplayMode> modes, const DisplayMode& desktop);

// The first 800x600 mode in the desktop's format and refresh rate, else 0.
int defaultModeIndex(const std::vector<DisplayMode>& modes, const DisplayMode& desktop);

// "800x600 (60Hz)"; "800x600" when the driver gives no refresh rate.
std::string modeLabel(const DisplayMode& mode);

// Asks SDL (whose video subsystem must be initialised) for the modes of display 0. A driver
// that lists no modes still has its desktop mode, which is offered alone. Throws
// std::runtime_error naming the SDL call when not even the desktop mode can be read.
DisplayModes enumerateDisplayModes();

}  // namespace vorna
