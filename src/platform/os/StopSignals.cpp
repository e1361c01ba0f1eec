#include "platform/os/StopSignals.h"

#include <array>
#include <atomic>
#include <csignal>

namespace vorna::os {

namespace {

// Written by the handler on whichever thread the signal reaches, read by the work on its own.
std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch lock-free atomics");

constexpr std::array<int, 2> caught = {SIGINT, SIGTERM};
std::array<struct sigaction, caught.size()> previous{};

void onStopSignal(int signal) { received.store(signal); }

}  // namespace

StopSignals::StopSignals()
{
    received.store(0);
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls resume: the work notices the request at its next check.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (std::size_t i = 0; i < caught.size(); ++i)
        sigaction(caught[i], &action, &previous[i]);
}

StopSignals::~StopSignals()
{
    for (std::size_t i = 0; i < caught.size(); ++i)
        sigaction(caught[i], &previous[i], nullptr);
}

int stopSignal() { return received.load(); }

std::string_view stopSignalName(int signal)
{
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "a signal";
    }
}

int exitCodeForSignal(int signal) { return 128 + signal; }

}  // namespace vorna::os
