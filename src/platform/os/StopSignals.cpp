#include "platform/os/StopSignals.h"

#include <array>
#include <csignal>

namespace vorna::os {

namespace {

volatile std::sig_atomic_t received = 0;

constexpr std::array<int, 2> caught = {SIGINT, SIGTERM};
std::array<struct sigaction, caught.size()> previous{};

extern "C" void onStopSignal(int signal) { received = signal; }

}  // namespace

StopSignals::StopSignals()
{
    received = 0;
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

int stopSignal() { return received; }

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
