/* Linked into every program of the sanitized build only.
 *
 * SDL, libglvnd and Mesa unload the GL driver (and LLVM with it) when the last context goes.
 * LeakSanitizer reports at exit, by which time those libraries are gone, so their allocations
 * show up with "<unknown module>" frames that no suppression can name. Keeping every library
 * mapped until exit lets each report name the library that leaked. Nothing here is built into
 * the normal program. */
#include <dlfcn.h>

int dlclose(void* handle)
{
    (void)handle;
    return 0;
}
