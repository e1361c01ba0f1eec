#include "Oscillator.h"

#include "SampleTime.h"

namespace vorna::music {

Oscillator::Oscillator(Waveform waveform, float phase) : waveform_(waveform), phase_(phase) {}

void Oscillator::setFrequency(float hertz)
{
    // Keep the increment below Nyquist so the PolyBLEP windows never overlap.
    increment_ = std::fmin(hertz / static_cast<float>(sampleRate), 0.45f);
}

}  // namespace vorna::music
