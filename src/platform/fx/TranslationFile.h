#pragma once

#include "platform/fx/TranslatedPass.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Effect translations made ahead of time, so a build without the shader compilers (the
// browser's) still runs every effect. The file holds, for each effect source, the translated
// passes of every technique in order; the effect front end parses the source as always and
// takes the passes from here instead of translating. Effects are found by a hash of their whole
// source text.
//
// Layout (little-endian): the line "vorna effect translations 1 essl300\n", then a u32 count of
// effects; per effect a u64 key, a u32 count of techniques, per technique a u32 count of
// passes, per pass the vertex and fragment GLSL, the uniform layout (u32 size, u32 count,
// members), the sampler bindings (u32 count, name + u32 unit) and the uniform block's name.
// Strings are a u32 length and the bytes.

namespace vorna::gfx {
class Device;
}

namespace vorna::fx {

using TranslationTable = std::map<std::uint64_t, EffectPasses>;

// The key of an effect source (64-bit FNV-1a of its bytes).
std::uint64_t translationKey(std::string_view source);

std::vector<std::uint8_t> writeTranslationTable(const TranslationTable& table, ShaderTarget target);
// False with `error` saying what is wrong with the bytes.
bool readTranslationTable(std::span<const std::uint8_t> bytes, ShaderTarget target, TranslationTable& table,
                          std::string& error);

// Reads the file and makes every later effect compile take its passes from it. Refuses a file
// made for another shader target than this build's device takes. False with `error` naming the
// file and the problem.
bool loadEffectTranslations(const std::string& path, std::string& error);
// The passes the loaded file holds for this source, or null (no file loaded or the source is
// not in it).
const EffectPasses* findLoadedTranslation(std::string_view source);
// Has the device start building every program of the loaded file (nothing when none is
// loaded), so that they build while effects, textures and meshes load.
void prepareLoadedPrograms(gfx::Device& device);

}  // namespace vorna::fx
