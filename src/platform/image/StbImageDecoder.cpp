// The browser build compiles stb_image's implementation from the system's header (the native
// build links Debian's compiled libstb instead). Only the formats the pack holds are built.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb_image.h>
