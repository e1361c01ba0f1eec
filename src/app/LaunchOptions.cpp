/*
 * Turns the command line into either options or an error text. parseCommandLine answers the help,
 * version and scene-list flags first, then lets Parser walk the arguments once. The parse
 * functions convert one value each and return an empty optional for bad text, which Parser turns
 * into a message. Values that only matter together with another option are parked in members until
 * the whole line has been read, so options may come in any order. The parser's string views point
 * into the caller's argument text, which must outlive the parse.
 */
#include "app/LaunchOptions.h"

#include "scene/Timeline.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>
#include <utility>

namespace vorna {

namespace {

// usageText() joins this, the last beat and usageTail. The split falls inside the --start line, so
// a line break at either edge would tear that line apart.
constexpr std::string_view usageHead =
    "Usage: vorna [OPTION]...\n"
    "Plays the Vorna real-time 3D show. Without options a setup dialog asks for the settings\n"
    "and remembers them for the next run.\n"
    "\n"
    "Settings instead of the dialog (over the remembered ones, for this run only):\n"
    "      --no-dialog            start at once with the remembered settings and those below\n"
    "      --windowed             play in a window instead of full screen\n"
    "      --fullscreen           play full screen\n"
    "      --size WxH             resolution, e.g. 1280x720 (default: 800x600, or the\n"
    "                             first mode of the screen; 1280x720 when rendering)\n"
    "      --aspect RATIO         4:3, 16:10 or 16:9 (default: the one nearest to the size)\n"
    "      --msaa N               anti-aliasing samples, 0 (none) or 2 to 16 (default 0)\n"
    "      --no-music             play without the soundtrack\n"
    "      --music                play with the soundtrack\n"
    "      --no-float-targets     do not use floating-point render targets\n"
    "      --float-targets        use floating-point render targets where supported\n"
    "\n"
    "Playing and offline rendering:\n"
    "      --start BEAT           start the show at this beat (0 to ";
// The show's last beat comes in between.
constexpr std::string_view usageTail =
    ", default 0)\n"
    "      --screenshot BEAT=FILE.png\n"
    "                             write the frame at BEAT as a PNG image; may be repeated;\n"
    "                             no display is needed, the program exits when done\n"
    "      --render FILE.mp4      render the show to an H.264/AAC video at a fixed frame\n"
    "                             rate, with progress on standard error; no display needed\n"
    "      --fps N                frame rate of --render, and the frames stepped before a\n"
    "                             --screenshot, 1 to 240 (default 60)\n"
    "      --end BEAT             where --render stops (default: the end of the show)\n"
    "      --frames FIRST:LAST    render only frames FIRST to LAST of the show (both\n"
    "                             included; frame 0 is beat 0), e.g. one chunk of many\n"
    "      --no-audio             leave the soundtrack out of the --render file\n"
    "      --lossless             encode --render losslessly (H.264 at quantiser 0, after\n"
    "                             the conversion to 4:2:0 colour)\n"
    "      --crf N                H.264 quality of --render, 0 (best, largest) to 51\n"
    "                             (smallest); 18 by default, about 6 more halves the size\n"
    "      --preset NAME          H.264 encoder speed of --render: ultrafast, superfast,\n"
    "                             veryfast, faster, fast, medium, slow, slower, veryslow or\n"
    "                             placebo; slower ones make smaller files (default superfast)\n"
    "      --loop                 play the show again from the start at its end\n"
    "\n"
    "      --reset-settings       forget the remembered settings and exit\n"
    "  -h, --help                 show this help and exit\n"
    "      --version              show the version and exit\n"
    "      --list-scenes          print the running order (scene, first and end beat) and exit\n"
    "\n"
    "Options taking a value accept it as the next argument or after '='.\n"
    "The settings are remembered in $XDG_CONFIG_HOME/vorna/settings.ini (~/.config/vorna/).\n"
    "During the show: Space pauses and resumes, Page Down and Page Up skip 8 beats\n"
    "forward and back, Home starts over, Escape quits. Exit status: 0 success, 1 failure, 2 usage error,\n"
    "130 or 143 stopped by Ctrl-C or SIGTERM (a --render still finishes its file).\n"
    "With VORNA_GL_DEBUG=1 in the environment every GL error is reported once with the\n"
    "device call that raised it, and any GL error makes the exit status 1. A name set on\n"
    "an effect that does not declare it is reported once too, with the effect's file.\n";

// Thrown by Parser and caught in parseCommandLine, where the text becomes the result's error.
struct Error {
    std::string text;
};

// The suffix must be given in lower case, since only the text's characters are lowered: "SHOW.MP4"
// ends with ".mp4", but no text would match ".MP4".
bool endsWithNoCase(std::string_view text, std::string_view suffix)
{
    // Without this check the start position, counted back from the end, would lie before the text.
    if (text.size() < suffix.size())
        return false;
    // The cast is needed because tolower is undefined for most negative values, and a plain char
    // may be negative for bytes of non-ASCII names.
    return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char lower, char c) { return std::tolower(static_cast<unsigned char>(c)) == lower; });
}

// Converts the whole text or nothing: "60" gives 60, while "60x", "+60", " 60" and a number too
// large for T give an empty optional. from_chars ignores the locale, so a decimal point is a dot
// everywhere.
template <typename T>
std::optional<T> parseNumber(std::string_view text)
{
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::optional<FrameSize> parseSize(std::string_view text)
{
    // Splits at the first x of either case: "1280x720" gives 1280 and 720. In "640x480x2" the
    // rest, "480x2", is no number, so the text is refused.
    const auto x = text.find_first_of("xX");
    if (x == std::string_view::npos)
        return std::nullopt;
    const auto width = parseNumber<int>(text.substr(0, x));
    const auto height = parseNumber<int>(text.substr(x + 1));
    if (!width || !height || *width < 16 || *height < 16 || *width > 16384 || *height > 16384)
        return std::nullopt;
    return FrameSize{*width, *height};
}

// A beat inside the show: from 0 up to and including its end.
std::optional<float> parseBeat(std::string_view text)
{
    const auto beat = parseNumber<float>(text);
    // from_chars also accepts "inf" and "nan". NaN compares false with everything and would pass
    // both range tests, so the finite check has to stay.
    if (!beat || !std::isfinite(*beat) || *beat < 0.0f || *beat > timeline::endOfShow)
        return std::nullopt;
    return beat;
}

std::optional<int> parseAspect(std::string_view text)
{
    // The result is a position in this list, so the order of the names fixes what aspectIndex
    // means: "16:10" gives 1.
    constexpr std::string_view names[] = {"4:3", "16:10", "16:9"};
    const auto found = std::find(std::begin(names), std::end(names), text);
    if (found == std::end(names))
        return std::nullopt;
    return static_cast<int>(found - std::begin(names));
}

std::optional<int> parseSamples(std::string_view text)
{
    const auto samples = parseNumber<int>(text);
    // 1 falls in the gap between the two accepted cases: 0 already stands for no anti-aliasing.
    if (!samples || !(*samples == 0 || (*samples >= 2 && *samples <= 16)))
        return std::nullopt;
    return samples;
}

std::optional<int> parseFps(std::string_view text)
{
    const auto fps = parseNumber<int>(text);
    if (!fps || *fps < 1 || *fps > 240)
        return std::nullopt;
    return fps;
}

// A name with something before the extension.
std::optional<std::string> parseFileName(std::string_view text, std::string_view extension)
{
    if (text.size() <= extension.size() || !endsWithNoCase(text, extension))
        return std::nullopt;
    return std::string(text);
}

std::optional<int> parseCrf(std::string_view text)
{
    const auto crf = parseNumber<int>(text);
    if (!crf || *crf < 0 || *crf > 51)
        return std::nullopt;
    return crf;
}

// libx264's presets, fastest first.
std::optional<std::string> parsePreset(std::string_view text)
{
    constexpr std::string_view names[] = {"ultrafast", "superfast", "veryfast", "faster",   "fast",
                                          "medium",    "slow",      "slower",   "veryslow", "placebo"};
    if (std::find(std::begin(names), std::end(names), text) == std::end(names))
        return std::nullopt;
    return std::string(text);
}

// Both ends are included, so "0:99" names 100 frames and "5:5" names one. The numbers are only
// checked against each other and zero here, not against the length of the show.
std::optional<FrameRange> parseFrames(std::string_view text)
{
    const auto colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const auto first = parseNumber<std::int64_t>(text.substr(0, colon));
    const auto last = parseNumber<std::int64_t>(text.substr(colon + 1));
    if (!first || !last || *first < 0 || *last < *first)
        return std::nullopt;
    return FrameRange{*first, *last};
}

std::optional<ScreenshotRequest> parseScreenshot(std::string_view text)
{
    // Only the first '=' separates, so the file name may contain one itself: "12=a=b.png" is beat
    // 12 and file "a=b.png".
    const auto equals = text.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    const auto beat = parseBeat(text.substr(0, equals));
    const auto file = parseFileName(text.substr(equals + 1), ".png");
    if (!beat || !file)
        return std::nullopt;
    return ScreenshotRequest{*beat, *file};
}

std::string formatBeat(float beat)
{
    char text[32];
    // %g drops trailing zeros and keeps at most six significant digits: 64.0 is written as "64"
    // and 12.5 as "12.5". That stays well within the buffer.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(beat));
    return text;
}

// The show's last beat as the messages write it.
std::string lastBeat() { return formatBeat(timeline::endOfShow); }

// Each part must convert to std::string_view; numbers have to be made into text first, as
// formatBeat does.
template <typename... Parts>
std::string concat(const Parts&... parts)
{
    std::string text;
    (text.append(std::string_view(parts)), ...);
    return text;
}

// Walks the arguments from left to right, then judges them together. An instance serves one
// command line, since its position and its record of options seen are not reset.
class Parser {
public:
    // Starting from the defaults means that a setting not named on the command line keeps the
    // value passed in.
    Parser(std::span<const std::string_view> args, LaunchOptions defaults) : args_(args), options_(std::move(defaults))
    {
    }

    LaunchOptions run()
    {
        while (next_ < args_.size())
            parseOne();
        checkCombinations();
        return options_;
    }

private:
    void parseOne()
    {
        // next_ moves past the option at once, so that value() finds the option's own argument
        // there.
        std::string_view arg = args_[next_++];
        // "-h" was answered before the parser ran, so an argument with a single dash is an error
        // by now.
        if (!arg.starts_with("--"))
            throw Error{concat("unexpected argument '", arg, "'")};
        // A leftover from the previous option would otherwise be taken as this one's value.
        inlineValue_.reset();
        // Splits at the first '=', so "--screenshot=12=a.png" leaves "12=a.png" as the value. In
        // "--size=" the value counts as given but empty, and is then refused by the conversion.
        if (const auto equals = arg.find('='); equals != std::string_view::npos) {
            inlineValue_ = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
        }
        name_ = arg;

        if (arg == "--no-dialog") {
            options_.noDialog = flagValue();
        } else if (arg == "--reset-settings") {
            options_.resetSettings = flagValue();
        } else if (arg == "--windowed" || arg == "--fullscreen") {
            // oneOf() returns the flag that was given, and comparing it with one name of the pair
            // yields the boolean. The other two pairs work the same way.
            options_.windowed = setting(oneOf("--windowed", "--fullscreen")) == "--windowed";
        } else if (arg == "--no-music" || arg == "--music") {
            options_.music = setting(oneOf("--no-music", "--music")) == "--music";
        } else if (arg == "--no-float-targets" || arg == "--float-targets") {
            options_.floatTargets = setting(oneOf("--no-float-targets", "--float-targets")) == "--float-targets";
        } else if (arg == "--size") {
            options_.size = setting(sizeValue());
        } else if (arg == "--aspect") {
            options_.aspectIndex = setting(aspectValue());
        } else if (arg == "--msaa") {
            options_.msaa = setting(msaaValue());
        } else if (arg == "--start") {
            options_.startBeat = beatValue();
        } else if (arg == "--screenshot") {
            options_.screenshots.push_back(screenshotValue());
        } else if (arg == "--render") {
            // Only the file is filled in here. The remaining fields wait for checkCombinations(),
            // because --fps or --crf may stand before or after --render.
            options_.render.emplace();
            options_.render->file = fileValue(".mp4");
        } else if (arg == "--fps") {
            fps_ = fpsValue();
        } else if (arg == "--end") {
            end_ = beatValue();
        } else if (arg == "--frames") {
            frames_ = framesValue();
        } else if (arg == "--no-audio") {
            noAudio_ = flagValue();
        } else if (arg == "--lossless") {
            lossless_ = flagValue();
        } else if (arg == "--crf") {
            crf_ = crfValue();
        } else if (arg == "--preset") {
            preset_ = presetValue();
        } else if (arg == "--loop") {
            options_.loop = flagValue();
        } else {
            throw Error{concat("unknown option '", arg, "'")};
        }
    }

    // Each option but --screenshot may be given once: a second value is more likely a slip than
    // an intended override.
    void once()
    {
        // insert() reports whether the name was new. The record is also used later to find
        // opposing flags and to see whether --size and --aspect were given.
        if (name_ != "--screenshot" && !seen_.insert(std::string(name_)).second)
            throw Error{concat(name_, " given twice")};
    }

    bool flagValue()
    {
        once();
        // "--loop=no" is refused, as reading it as a plain --loop would do the opposite of what
        // was typed.
        if (inlineValue_)
            throw Error{concat(name_, " takes no value, got '", *inlineValue_, "'")};
        return true;
    }

    // A flag of an opposing pair; giving both is refused. Returns the flag's name.
    std::string_view oneOf(std::string_view first, std::string_view second)
    {
        // This records the flag before the test, so both names are present when the second of the
        // pair arrives, whichever comes first.
        flagValue();
        if (seen_.contains(std::string(first)) && seen_.contains(std::string(second)))
            throw Error{concat(first, " and ", second, " cannot be combined")};
        return name_;
    }

    // Remembers that a dialog setting was given, for the check that no dialog is shown.
    template <typename T>
    T setting(T value)
    {
        // Only the first name is kept, since the message quotes one. The view stays valid because
        // name_ points into the argument text.
        if (firstSetting_.empty())
            firstSetting_ = name_;
        return value;
    }

    // Uses the text after '=' if there was one, otherwise consumes the next argument, even one
    // that starts with "--". So "--size --loop" reports '--loop' as a bad size and does not treat
    // it as an option.
    std::string_view value(std::string_view expected)
    {
        once();
        if (inlineValue_)
            return *inlineValue_;
        if (next_ >= args_.size())
            throw Error{concat(name_, " expects ", expected)};
        return args_[next_++];
    }

    [[noreturn]] void badValue(std::string_view expected, std::string_view got) const
    {
        throw Error{concat(name_, " expects ", expected, ", got '", got, "'")};
    }

    // The next value, converted by `parse` (which returns an empty optional for bad text).
    template <typename Parse>
    auto checkedValue(std::string_view expected, Parse parse)
    {
        // value() also runs once(), so a repeated option is reported as given twice before its new
        // text is judged.
        const auto text = value(expected);
        const auto parsed = parse(text);
        if (!parsed)
            badValue(expected, text);
        return *parsed;
    }

    FrameSize sizeValue() { return checkedValue("WxH (16 to 16384 each)", parseSize); }
    int aspectValue() { return checkedValue("4:3, 16:10 or 16:9", parseAspect); }
    int msaaValue() { return checkedValue("0 or a sample count from 2 to 16", parseSamples); }
    int fpsValue() { return checkedValue("a frame rate from 1 to 240", parseFps); }
    FrameRange framesValue() { return checkedValue("FIRST:LAST, frame numbers with FIRST <= LAST", parseFrames); }
    int crfValue() { return checkedValue("a quality from 0 (best) to 51", parseCrf); }
    std::string presetValue()
    {
        return checkedValue(
            "an x264 preset: ultrafast, superfast, veryfast, faster, fast, medium, slow, slower, veryslow or placebo",
            parsePreset);
    }
    // The joined text is a temporary, but it lives until checkedValue() has returned or thrown, so
    // the view passed in stays valid. Messages built from it hold their own copy.
    float beatValue() { return checkedValue(concat("a beat from 0 to ", lastBeat()), parseBeat); }
    ScreenshotRequest screenshotValue()
    {
        return checkedValue(concat("BEAT=FILE.png with BEAT from 0 to ", lastBeat()), parseScreenshot);
    }
    std::string fileValue(std::string_view extension)
    {
        return checkedValue(concat("a file name ending in ", extension),
                            [&](std::string_view text) { return parseFileName(text, extension); });
    }

    // Must run after the last argument, because each check may involve options from anywhere on
    // the line. The first check that fails ends the parse, so a line with several conflicts
    // reports only one.
    void checkCombinations()
    {
        // Counts the raw arguments, so anything beside --reset-settings is refused, whatever it
        // is.
        if (options_.resetSettings && args_.size() > 1)
            throw Error{"--reset-settings takes no other options"};
        if (options_.render && !options_.screenshots.empty())
            throw Error{"--render and --screenshot cannot be combined"};
        // These values are only copied into a render request, so without one they would be dropped
        // silently. The table's order picks the one reported: with both --crf and --end given, the
        // message names --end.
        if (!options_.render) {
            for (const auto& [given, name] : {std::pair{end_.has_value(), "--end"},
                                              {frames_.has_value(), "--frames"},
                                              {noAudio_, "--no-audio"},
                                              {lossless_, "--lossless"},
                                              {crf_.has_value(), "--crf"},
                                              {preset_.has_value(), "--preset"}}) {
                if (given)
                    throw Error{concat(name, " only applies to --render")};
            }
        }
        if (fps_ && !options_.headless())
            throw Error{"--fps only applies to --render and --screenshot"};
        if (options_.loop && options_.headless())
            throw Error{"--loop only applies to the live show"};
        // Set whether or not a screenshot was asked for; without --fps it is 60, the same fallback
        // that rendering uses below.
        options_.screenshotFps = fps_.value_or(60);
        // A remembered aspect was chosen for the remembered size: another size takes the aspect
        // nearest to it unless --aspect names one.
        if (seen_.contains("--size") && !seen_.contains("--aspect"))
            options_.aspectIndex.reset();
        if (!firstSetting_.empty() && options_.showsDialog())
            throw Error{concat(firstSetting_, " replaces the setup dialog: add --no-dialog")};
        // A shot exactly at the start beat is accepted. The start beat is final by now, even if
        // --start was written after --screenshot.
        for (const auto& shot : options_.screenshots) {
            if (shot.beat < options_.startBeat)
                throw Error{concat("--screenshot at beat ", formatBeat(shot.beat), " lies before --start ",
                                       formatBeat(options_.startBeat))};
        }
        if (options_.render) {
            options_.render->fps = fps_.value_or(60);
            options_.render->endBeat = end_;
            options_.render->frames = frames_;
            options_.render->audio = !noAudio_;
            options_.render->lossless = lossless_;
            options_.render->crf = crf_;
            options_.render->preset = preset_;
            // When both were given along with --lossless, the message names --crf.
            if (lossless_ && (crf_ || preset_))
                throw Error{concat(crf_ ? "--crf" : "--preset", " cannot be combined with --lossless")};
            // Frame numbers count from beat 0 of the show, so another start beat would contradict
            // them. Only the value is compared, so an explicit "--start 0" passes.
            if (frames_ && (end_ || options_.startBeat != 0.0f))
                throw Error{"--frames replaces --start and --end"};
            // Equal beats are refused too: "--start 8 --end 8" would span no time at all.
            if (end_ && *end_ <= options_.startBeat)
                throw Error{concat("--end ", formatBeat(*end_), " must lie after --start ",
                                       formatBeat(options_.startBeat))};
            // Needed only without --end. With one, parseBeat has capped it at the end of the show,
            // so a start beat there already fails the check above.
            if (!end_ && options_.startBeat >= timeline::endOfShow)
                throw Error{"--start lies at the end of the show: nothing to render"};
        }
    }

    std::span<const std::string_view> args_;
    // Index of the next unread argument. Both parseOne() and value() advance it.
    std::size_t next_ = 0;
    // The option being handled, without any '=' part; messages and the record of options seen use
    // it.
    std::string_view name_;
    // Empty when the option had no '=', which differs from an empty text after one.
    std::optional<std::string_view> inlineValue_;
    std::set<std::string> seen_;
    std::string_view firstSetting_;
    // This and the members down to preset_ hold values until checkCombinations(). An empty
    // optional means that the option was not given, which a plain number set to its default could
    // not show.
    std::optional<int> fps_;
    std::optional<float> end_;
    std::optional<FrameRange> frames_;
    bool noAudio_ = false;
    bool lossless_ = false;
    std::optional<int> crf_;
    std::optional<std::string> preset_;
    LaunchOptions options_;
};

}  // namespace

ParsedCommandLine parseCommandLine(std::span<const std::string_view> args, const LaunchOptions& defaults)
{
    ParsedCommandLine result;
    // These three tests look at the raw arguments, so they win over mistakes elsewhere on the line
    // and match even where a value is expected: "--render --help" shows the help. Help goes before
    // version, and version before the scene list. The options returned here are freshly
    // constructed, not the defaults passed in.
    if (std::any_of(args.begin(), args.end(), [](std::string_view a) { return a == "--help" || a == "-h"; })) {
        result.options.help = true;
        return result;
    }
    if (std::any_of(args.begin(), args.end(), [](std::string_view a) { return a == "--version"; })) {
        result.options.version = true;
        return result;
    }
    if (std::any_of(args.begin(), args.end(), [](std::string_view a) { return a == "--list-scenes"; })) {
        result.options.listScenes = true;
        return result;
    }
    try {
        // If the parser throws, the assignment does not happen: options stay as constructed and
        // nothing half-parsed gets out.
        result.options = Parser(args, defaults).run();
    } catch (const Error& error) {
        result.error = error.text;
        // Makes sure that a caught failure leaves a text that is not empty.
        if (result.error.empty())
            result.error = "invalid command line";
    }
    return result;
}

std::string_view usageText()
{
    // Built on the first call and kept until exit, because the returned view points into it; an
    // ordinary local string would leave the view dangling.
    static const std::string text = concat(usageHead, lastBeat(), usageTail);
    return text;
}

}  // namespace vorna
