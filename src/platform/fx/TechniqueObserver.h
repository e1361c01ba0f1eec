#pragma once

#include <string>

// Profiling needs to know which drawing step the GPU is working on. While an observer is set,
// every effect of the process tells it when a technique begins and ends, so it can finish the
// GPU's work at each boundary and time the step between.

namespace vorna::fx {

class TechniqueObserver {
public:
    virtual ~TechniqueObserver() = default;
    // `effect` is the name the effect was created with (its file).
    virtual void techniqueBegins(const std::string& effect, const std::string& technique) = 0;
    virtual void techniqueEnds() = 0;
};

// Null stops the reports. The observer must outlive its time as the observer.
void observeTechniques(TechniqueObserver* observer);
TechniqueObserver* techniqueObserver();

}  // namespace vorna::fx
