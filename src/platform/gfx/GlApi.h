#pragma once

// The one place that says which GL the graphics layer is built for. Everything else is written
// against the common subset of OpenGL 4.5 core and OpenGL ES 3.0 (bind-to-edit, no direct
// state access); the few calls that exist on one side only are guarded by VORNA_GL_ES.
//
// The browser build gets WebGL 2 through emscripten's GLES 3 headers. A native build with
// VORNA_GLES creates an OpenGL ES 3.0 context and runs the same ES code paths on the desktop
// driver, so they are covered by the native tests.

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
#define VORNA_GL_ES 1
#else
#include <epoxy/gl.h>
#if defined(VORNA_GLES)
#define VORNA_GL_ES 1
#else
#define VORNA_GL_ES 0
#endif
#endif

namespace vorna::gfx {

// Whether the device runs on OpenGL ES 3.0 / WebGL 2 rather than OpenGL 4.5 core.
inline constexpr bool glEs = VORNA_GL_ES != 0;

}  // namespace vorna::gfx
