#pragma once

#include <string>

namespace vorna::page {

// What the show tells the page (Module.vornaStatus): "loading" with the progress 0..1,
// "playing", "ready" (a frame link's frame is on the canvas), "error" with one line naming what
// failed, "ended".
void report(const char* kind, const std::string& text = {});
void reportLoading(double progress);

// No pointer over the show, as the program hides it over its window.
void hidePointer(bool hidden);

}  // namespace vorna::page
