/*
 * Decides whether an unknown effect name becomes a report. An atomic switch is tested first
 * without a lock; past it, one mutex guards both the reporter and the set of pairs seen so far.
 */
#include "platform/fx/NameCheck.h"

#include "platform/gfx/DebugMode.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>
#include <utility>

namespace vorna::fx {

namespace {

std::atomic<bool>& checking()
{
    // The environment is asked once, at the first use of the switch.
    static std::atomic<bool> on{gfx::debugRequestedByEnvironment()};
    return on;
}

// Effects are set from the render thread, but loading threads may create and set them too.
std::mutex reportMutex;
UnknownNameReporter reporter;
std::set<std::pair<std::string, std::string>, std::less<>> reported;

const char* kindName(NameKind kind)
{
    switch (kind) {
    case NameKind::Parameter: return "parameter";
    case NameKind::Texture: return "texture";
    case NameKind::Technique: return "technique";
    }
    return "name";
}

}  // namespace

void checkEffectNames(bool on, UnknownNameReporter newReporter)
{
    const std::lock_guard lock(reportMutex);
    reporter = std::move(newReporter);
    reported.clear();
    checking().store(on);
}

bool effectNamesChecked() { return checking().load(std::memory_order_relaxed); }

void reportUnknownName(const std::string& effect, NameKind kind, std::string_view name)
{
    if (!effectNamesChecked()) {
        return;
    }
    const std::lock_guard lock(reportMutex);
    // The kind is not part of the key: a name reported as a parameter is not reported again as a
    // texture of the same effect.
    if (!reported.emplace(effect, std::string(name)).second) {
        return;
    }
    if (reporter) {
        reporter({effect, kind, std::string(name)});
    } else {
        std::fprintf(stderr, "vorna: effect \"%s\" has no %s \"%.*s\"\n", effect.c_str(), kindName(kind),
                     static_cast<int>(name.size()), name.data());
    }
}

}  // namespace vorna::fx
