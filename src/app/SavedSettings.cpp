/*
 * Writes the dialog's choices as key=value text and reads them back. Reader walks the text line by
 * line, hands the [setup] values to small parsers that return nothing on bad input, and collects
 * settings and problems in result_. Damage is handled at two levels: a line of the wrong form or
 * an unfit version rejects the whole text, while a bad value costs just that setting and adds a
 * warning.
 */
#include "app/SavedSettings.h"

#include "platform/os/PrintableText.h"

#include <array>
#include <charconv>

namespace vorna {

namespace {

// The position in this array is the aspectIndex value, for writing and reading alike, so the order
// must stay in step with LaunchOptions::aspectIndex.
constexpr std::array<std::string_view, 3> aspectNames = {"4:3", "16:10", "16:9"};

std::string_view trim(std::string_view text)
{
    // The carriage return counts as blank, so files with Windows line ends read the same. Without
    // it a line would end in "]\r" and fail the section check.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::optional<int> parseInt(std::string_view text)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number has to fill the whole text: from_chars stops at the x of "60x" without an error,
    // and the end check refuses it. Values too large for an int come back as an error code. A
    // minus sign passes, so callers check the range.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<bool> parseBool(std::string_view text)
{
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    return std::nullopt;
}

std::optional<FrameSize> parseSize(std::string_view text)
{
    const auto x = text.find('x');
    // Splits at the first x. "1920x1080" gives 1920 and 1080, while "1920x1080x2" is refused
    // because "1080x2" is not a whole number.
    if (x == std::string_view::npos)
        return std::nullopt;
    const auto width = parseInt(text.substr(0, x));
    const auto height = parseInt(text.substr(x + 1));
    if (!width || !height || *width < 16 || *height < 16 || *width > 16384 || *height > 16384)
        return std::nullopt;
    return FrameSize{*width, *height};
}

std::optional<int> parseAspect(std::string_view text)
{
    for (std::size_t i = 0; i < aspectNames.size(); ++i) {
        if (aspectNames[i] == text)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

std::optional<int> parseRefresh(std::string_view text)
{
    const auto rate = parseInt(text);
    if (!rate || *rate < 0 || *rate > 1000)
        return std::nullopt;
    return rate;
}

std::optional<int> parseSamples(std::string_view text)
{
    const auto samples = parseInt(text);
    // 0 means no multisampling and 1 is refused. The upper bound of 16 matches the one in
    // multisampleOptions.
    if (!samples || !(*samples == 0 || (*samples >= 2 && *samples <= 16)))
        return std::nullopt;
    return samples;
}

const char* boolText(bool value) { return value ? "true" : "false"; }

// Values come from a file anyone may have written: escaped and cut in warnings.
std::string shown(std::string_view value) { return os::printableText(value, 40); }

// Editors on some systems start UTF-8 files with a byte-order mark.
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

class Reader {
public:
    ParsedSavedSettings run(std::string_view text)
    {
        // Left in place, the mark would hide the '#' or '[' that opens the first line.
        if (text.starts_with(byteOrderMark))
            text.remove_prefix(byteOrderMark.size());
        int lineNumber = 0;
        bool inSetup = false;
        std::optional<std::string_view> version;
        while (!text.empty()) {
            const auto end = text.find('\n');
            // With no newline left, end is npos and substr takes the rest, so a last line without
            // a line end is still read.
            const std::string_view line = trim(text.substr(0, end));
            text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
            ++lineNumber;
            if (line.empty() || line.front() == '#' || line.front() == ';')
                continue;
            if (line.front() == '[') {
                if (line.back() != ']')
                    return unusable("line " + std::to_string(lineNumber) + " is not a [section]");
                inSetup = line == "[setup]";
                continue;
            }
            const auto equals = line.find('=');
            if (equals == std::string_view::npos)
                return unusable("line " + std::to_string(lineNumber) + " is not key=value");
            // Comes after the form check, so a line without '=' rejects the text even in a foreign
            // section, while well-formed keys there are skipped.
            if (!inSetup)
                continue;
            const std::string_view key = trim(line.substr(0, equals));
            const std::string_view value = trim(line.substr(equals + 1));
            // Kept aside and checked after the last line, so the version may stand anywhere in
            // [setup]. If it appears twice, the later one counts.
            if (key == "version")
                version = value;
            else
                read(key, value);
        }
        if (!version)
            return unusable("it has no [setup] version");
        // parseInt gives an empty optional for text such as "abc", which compares unequal to the
        // number, so an unreadable version is refused too.
        if (parseInt(*version) != savedSettingsVersion)
            return unusable("it was written by another version of vorna (version=" + shown(*version) + ")");
        return result_;
    }

private:
    ParsedSavedSettings unusable(const std::string& why)
    {
        // A fresh result, not result_, so settings read before the bad line do not leak into the
        // defaults.
        ParsedSavedSettings result;
        result.usable = false;
        result.problems.push_back(why + ", used the defaults");
        return result;
    }

    template <typename T, typename Parse>
    void set(T& field, std::string_view key, std::string_view value, Parse parse, std::string_view expected)
    {
        // A failed parse leaves the field untouched and the reading goes on, so one bad value does
        // not affect the other settings.
        if (const auto parsed = parse(value))
            field = *parsed;
        else
            result_.problems.push_back(std::string(key) + "=" + shown(value) + " is not " + std::string(expected) +
                                       ", used the default");
    }

    void read(std::string_view key, std::string_view value)
    {
        // A key that matches no branch is passed over without a problem being noted.
        SavedSettings& s = result_.settings;
        if (key == "fullscreen")
            set(s.fullscreen, key, value, parseBool, "true or false");
        else if (key == "size")
            set(s.size, key, value, parseSize, "WxH");
        else if (key == "refresh")
            set(s.refreshRate, key, value, parseRefresh, "a refresh rate in Hz");
        else if (key == "aspect")
            set(s.aspectIndex, key, value, parseAspect, "4:3, 16:10 or 16:9");
        else if (key == "msaa")
            set(s.samples, key, value, parseSamples, "0 or 2 to 16 samples");
        else if (key == "music")
            set(s.music, key, value, parseBool, "true or false");
        else if (key == "float-targets")
            set(s.floatTargets, key, value, parseBool, "true or false");
    }

    ParsedSavedSettings result_;
};

}  // namespace

// Each key and value form here must match what Reader accepts, or the saved choice is lost on the
// next start. aspectIndex must be 0 to 2, since it indexes aspectNames directly.
std::string formatSavedSettings(const SavedSettings& settings)
{
    std::string text =
        "# The setup dialog's last choices, saved when Start was pressed. Options on the command line\n"
        "# override them for one run; 'vorna --reset-settings' deletes this file.\n"
        "[setup]\n"
        "version=" + std::to_string(savedSettingsVersion) + "\n";
    text += std::string("fullscreen=") + boolText(settings.fullscreen) + "\n";
    // An unset size writes no line, and reading the text back then leaves the size at its default.
    if (settings.size)
        text += "size=" + std::to_string(settings.size->width) + "x" + std::to_string(settings.size->height) + "\n";
    text += "refresh=" + std::to_string(settings.refreshRate) + "\n";
    text += "aspect=" + std::string(aspectNames[static_cast<std::size_t>(settings.aspectIndex)]) + "\n";
    text += "msaa=" + std::to_string(settings.samples) + "\n";
    text += std::string("music=") + boolText(settings.music) + "\n";
    text += std::string("float-targets=") + boolText(settings.floatTargets) + "\n";
    return text;
}

// Each call gets its own Reader, because result_ gathers settings and problems as it reads.
ParsedSavedSettings parseSavedSettings(std::string_view text) { return Reader().run(text); }

}  // namespace vorna
