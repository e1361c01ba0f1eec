#pragma once

#include <functional>
#include <string>
#include <string_view>

// Effects are driven by name, and a name the effect does not declare is ignored like D3DX
// ignores it, so a misspelt parameter draws a wrong picture without a word. While the check is
// on, every such name is reported once per effect and name. It starts on when VORNA_GL_DEBUG asks
// for GL debug output; the setters pay for it only when a name is not found.

namespace vorna::fx {

enum class NameKind { Parameter, Texture, Technique };

struct UnknownName {
    std::string effect;  // the name the effect was created with (its file)
    NameKind kind;
    std::string name;
    friend bool operator==(const UnknownName&, const UnknownName&) = default;
};

// Receives each report once, while the check holds its lock (so it must not set names on
// effects itself); without one a report is a line on stderr.
using UnknownNameReporter = std::function<void(const UnknownName&)>;

// Turns the check on or off for the whole process, sends reports to `reporter` and forgets what
// was reported before, so a name may be reported again.
void checkEffectNames(bool on, UnknownNameReporter reporter = {});
bool effectNamesChecked();

// Called by the effect when a name it was given is not declared.
void reportUnknownName(const std::string& effect, NameKind kind, std::string_view name);

}  // namespace vorna::fx
