#pragma once

namespace vorna::os {

// Hands heap memory that was freed back to the system where the C library can (glibc keeps freed
// blocks for reuse, so a program that freed a lot once stays that large). Does nothing elsewhere.
void releaseFreedMemory();

}  // namespace vorna::os
