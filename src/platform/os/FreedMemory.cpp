/*
 * Asks glibc to trim its heap, keeping no extra slack.
 */
#include "platform/os/FreedMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vorna::os {

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace vorna::os
