#pragma once

#include <string_view>

// Ctrl-C (SIGINT) and SIGTERM as a request that long work polls, so it can stop at a point where
// what it made so far is complete (a video gets its index, a dialog closes). Only the first
// signal is caught: a second one ends the process the default way, for when stopping hangs.

namespace vorna::os {

class StopSignals {
public:
    // Catches both signals until destroyed, then restores whatever handled them before.
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
};

// The signal that asked to stop, or 0 while none has.
int stopSignal();

// "SIGINT", "SIGTERM" or "a signal".
std::string_view stopSignalName(int signal);

// The shell's convention: 128 plus the signal number (130 for SIGINT, 143 for SIGTERM).
int exitCodeForSignal(int signal);

}  // namespace vorna::os
