/*
 * Passes status and pointer visibility to the page through embedded JavaScript functions. Both
 * report functions share one call, which logs to the console when the page has set no handler.
 */
#include "app/web/PageStatus.h"

#include <emscripten/emscripten.h>

#include <cstdio>

// The page side of the calls below (JavaScript in the wasm module).
EM_JS(void, vorna_page_status, (const char* kind, const char* text), {
    kind = UTF8ToString(kind);
    text = UTF8ToString(text);
    if (Module.vornaStatus)
        Module.vornaStatus(kind, text);
    else
        console.log("vorna: " + kind + (text ? ": " + text : ""));
});

// An empty cursor value removes the inline style, so the page's stylesheet decides again.
EM_JS(void, vorna_page_pointer, (int hidden), {
    var canvas = document.getElementById('canvas');
    if (canvas)
        canvas.style.cursor = hidden ? "none" : "";
});

namespace vorna::page {

void report(const char* kind, const std::string& text) { vorna_page_status(kind, text.c_str()); }

void reportLoading(double progress)
{
    char text[32];
    // Progress travels as text: 0.5 becomes 0.500.
    std::snprintf(text, sizeof(text), "%.3f", progress);
    vorna_page_status("loading", text);
}

void hidePointer(bool hidden) { vorna_page_pointer(hidden ? 1 : 0); }

}  // namespace vorna::page
