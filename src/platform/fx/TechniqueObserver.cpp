/*
 * Holds the process's one observer pointer; the release store pairs with the acquire load, so
 * readers see a fully built observer.
 */
#include "platform/fx/TechniqueObserver.h"

#include <atomic>

namespace vorna::fx {

namespace {

std::atomic<TechniqueObserver*> observer{nullptr};

}  // namespace

void observeTechniques(TechniqueObserver* next) { observer.store(next, std::memory_order_release); }

TechniqueObserver* techniqueObserver() { return observer.load(std::memory_order_acquire); }

}  // namespace vorna::fx
