#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vorna {

// Translates effect files of the pack (HLSL to GLSL, CPU work only) on a worker thread while the
// engine loads, so each EffectSet::add finds its translation ready and only the GL work is left
// for the loading thread. The worker reads its own copy of the un-scrambled pack image, which
// must not change while it runs.
class EffectPretranslation {
public:
    EffectPretranslation(std::span<const std::uint8_t> packImage, std::vector<std::string> names);
    // Stops after the file being translated and waits for the worker.
    ~EffectPretranslation();
    EffectPretranslation(const EffectPretranslation&) = delete;
    EffectPretranslation& operator=(const EffectPretranslation&) = delete;

    // Waits until every file has been translated (or found missing or broken).
    void finish();

private:
    void run(std::span<const std::uint8_t> packImage);

    std::vector<std::string> names_;
    std::atomic<bool> stop_{false};
    std::thread worker_;
};

// The pack's effect files in the order the show needs them.
std::vector<std::string> showEffectNames();

}  // namespace vorna
