/*
 * Turns a pan position into channel gains, sends a note to the factory that builds its voice, and
 * looks up the mixer routing of an instrument. Construction is split between makeDrumVoice and
 * makeSynthVoice, and routing is a separate lookup, so a new instrument needs a case in both
 * switches here.
 */
#include "Voice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorna::music {

PanGains::PanGains(float pan)
{
    // Maps pan -1..1 to an angle of 0..pi/2. Pan 0 gives pi/4, whose cosine 0.707 times sqrt 2 is
    // 1; hard left gives 1.414 and 0. The squares add up to 2 at every position.
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * std::numbers::pi_v<float>;
    // Scaled so that a centred sound keeps unit gain on both sides.
    left = std::cos(angle) * std::numbers::sqrt2_v<float>;
    right = std::sin(angle) * std::numbers::sqrt2_v<float>;
}

std::unique_ptr<Voice> makeVoice(const NoteEvent& event, std::uint32_t seed)
{
    switch (event.instrument) {
    case Instrument::Kick:
    case Instrument::Snare:
    case Instrument::Clap:
    case Instrument::ClosedHat:
    case Instrument::OpenHat:
    case Instrument::Crash:
    case Instrument::Boom:
    case Instrument::Riser:
        return makeDrumVoice(event, seed);
    case Instrument::Bass:
    case Instrument::Pad:
    case Instrument::Pluck:
    case Instrument::Lead:
    case Instrument::Stab:
    case Instrument::Sweep: return makeSynthVoice(event, seed);
    }
    // Reached only by a value that no case lists.
    return nullptr;
}

Routing routingFor(Instrument instrument)
{
    using Bus = Routing::Bus;
    switch (instrument) {
    case Instrument::Kick:
        return {Bus::Drums, 0.02f, 0.0f};
    case Instrument::Snare:
        return {Bus::Drums, 0.2f, 0.0f};
    case Instrument::Clap:
        return {Bus::Drums, 0.25f, 0.0f};
    case Instrument::ClosedHat:
        return {Bus::Drums, 0.05f, 0.0f};
    case Instrument::OpenHat:
        return {Bus::Drums, 0.1f, 0.05f};
    case Instrument::Crash:
        return {Bus::Drums, 0.2f, 0.0f};
    case Instrument::Boom:
        return {Bus::Drums, 0.15f, 0.0f};
    case Instrument::Riser:
        // Riser is built by makeDrumVoice, yet it is mixed on the Pads bus.
        return {Bus::Pads, 0.3f, 0.0f};
    case Instrument::Bass:
        return {Bus::Bass, 0.0f, 0.0f};
    case Instrument::Pad:
        return {Bus::Pads, 0.35f, 0.0f};
    case Instrument::Pluck:
        return {Bus::Melody, 0.2f, 0.3f};
    case Instrument::Lead:
        return {Bus::Melody, 0.25f, 0.2f};
    case Instrument::Stab:
        return {Bus::Melody, 0.35f, 0.1f};
    case Instrument::Sweep: return {Bus::Pads, 0.3f, 0.1f};
    }
    return {};
}

}  // namespace vorna::music
