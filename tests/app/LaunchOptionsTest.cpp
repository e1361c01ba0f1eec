/*
 * Feeds argument lists to the command line parser and checks either the options that come out or
 * the exact error text. Accepted lines assert ok() before their options are looked at, and print
 * the parser's error if that fails. Refused lines are kept in tables and compared by whole
 * message, so rewording an error means changing it here too. Most tests start from the built-in
 * defaults; the last one passes saved settings in their place.
 */
#include "app/LaunchOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using vorna::FrameSize;
using vorna::LaunchOptions;
using vorna::parseCommandLine;
using vorna::ParsedCommandLine;
using vorna::ScreenshotRequest;

namespace {

// Lets a test write its arguments as a braced list. The views point at string literals, which
// outlive the call, so nothing in the result can dangle through them.
ParsedCommandLine parse(std::vector<std::string_view> args) { return parseCommandLine(args); }

}  // namespace

TEST(LaunchOptions, NoArgumentsShowTheDialogWithDefaults)
{
    const auto parsed = parse({});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_TRUE(parsed.options.showsDialog());
    EXPECT_FALSE(parsed.options.headless());
    EXPECT_FLOAT_EQ(parsed.options.startBeat, 0.0f);
}

TEST(LaunchOptions, DialogSettingsWithNoDialog)
{
    // Mixes both ways of giving a value, as the next argument and after an equals sign.
    const auto parsed = parse({"--no-dialog", "--windowed", "--size", "1024x768", "--aspect=16:10", "--msaa", "4",
                               "--no-music", "--no-float-targets", "--start", "36.5"});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const LaunchOptions& o = parsed.options;
    EXPECT_FALSE(o.showsDialog());
    EXPECT_TRUE(o.windowed);
    EXPECT_EQ(o.size, (FrameSize{1024, 768}));
    // Counted from 0 in the order the error text lists the aspects: 4:3, 16:10, 16:9.
    EXPECT_EQ(o.aspectIndex, 1);
    EXPECT_EQ(o.msaa, 4);
    EXPECT_FALSE(o.music);
    EXPECT_FALSE(o.floatTargets);
    EXPECT_FLOAT_EQ(o.startBeat, 36.5f);
}

TEST(LaunchOptions, ScreenshotsRepeatAndNeedNoDialog)
{
    // In the second request the first equals sign ends the option name and the next one ends the
    // beat, giving 250.5 and shots/b.PNG. The extension is accepted in capitals, and --size is
    // allowed without --no-dialog.
    const auto parsed = parse({"--screenshot", "100=a.png", "--screenshot=250.5=shots/b.PNG", "--size", "640x360"});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_TRUE(parsed.options.headless());
    EXPECT_FALSE(parsed.options.showsDialog());
    // The requests keep the order in which they were given.
    const std::vector<ScreenshotRequest> expected = {{100.0f, "a.png"}, {250.5f, "shots/b.PNG"}};
    EXPECT_EQ(parsed.options.screenshots, expected);
}

TEST(LaunchOptions, RenderTakesFrameRateAndRange)
{
    const auto parsed = parse({"--render", "out.mp4", "--fps", "30", "--start", "10", "--end", "20"});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    // Stops here if there is no render request, since the lines below dereference it.
    ASSERT_TRUE(parsed.options.render);
    EXPECT_EQ(parsed.options.render->file, "out.mp4");
    EXPECT_EQ(parsed.options.render->fps, 30);
    EXPECT_EQ(parsed.options.render->endBeat, 20.0f);

    const auto defaults = parse({"--render", "out.mp4"});
    ASSERT_TRUE(defaults.ok()) << defaults.error;
    EXPECT_EQ(defaults.options.render->fps, 60);
    // Without --end the end beat stays unset; the parser does not fill in the show's last beat.
    EXPECT_FALSE(defaults.options.render->endBeat);
    EXPECT_TRUE(defaults.options.render->audio);
    EXPECT_FALSE(defaults.options.render->lossless);
}

TEST(LaunchOptions, RenderTakesAFrameRangeForOneChunk)
{
    // Both numbers belong to the range, so 120:239 is 120 frames, or four seconds at 30 frames per
    // second.
    const auto parsed = parse({"--render", "c.mp4", "--frames", "120:239", "--no-audio", "--lossless", "--fps", "30"});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.options.render->frames, (vorna::FrameRange{120, 239}));
    EXPECT_FALSE(parsed.options.render->audio);
    EXPECT_TRUE(parsed.options.render->lossless);
}

TEST(LaunchOptions, RenderQualityAtTheEdgesOfItsRanges)
{
    const auto defaults = parse({"--render", "c.mp4"});
    ASSERT_TRUE(defaults.ok()) << defaults.error;
    // Unset must stay distinct from 0, because 0 is a valid quality and the lower edge of the
    // range.
    EXPECT_FALSE(defaults.options.render->crf);
    EXPECT_FALSE(defaults.options.render->preset);
    // The first element names its type so that the loop can deduce it for the second. Together
    // they take the lowest and highest quality; the table below refuses the values just outside,
    // -1 and 52.
    for (const auto& [crf, preset] : {std::pair{"0", "ultrafast"}, {"51", "placebo"}}) {
        const auto parsed = parse({"--render", "c.mp4", "--crf", crf, "--preset", preset});
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        EXPECT_EQ(parsed.options.render->crf, std::stoi(crf));
        EXPECT_EQ(parsed.options.render->preset, preset);
    }
    // One frame is a range too.
    const auto one = parse({"--render", "c.mp4", "--frames", "7:7"});
    ASSERT_TRUE(one.ok()) << one.error;
    EXPECT_EQ(one.options.render->frames, (vorna::FrameRange{7, 7}));

    // Preset names are matched by case, so 'Slow' is refused where 'slow' is known. A quality of 0
    // still conflicts with --lossless: what counts is that the option was given, not its value,
    // and the conflict is found whichever of the two comes first.
    const struct {
        std::vector<std::string_view> args;
        std::string error;
    } refused[] = {
        {{"--crf", "20"}, "--crf only applies to --render"},
        {{"--preset", "slow"}, "--preset only applies to --render"},
        {{"--render", "a.mp4", "--crf", "52"}, "--crf expects a quality from 0 (best) to 51, got '52'"},
        {{"--render", "a.mp4", "--crf", "-1"}, "--crf expects a quality from 0 (best) to 51, got '-1'"},
        {{"--render", "a.mp4", "--preset", "Slow"},
         "--preset expects an x264 preset: ultrafast, superfast, veryfast, faster, fast, medium, slow, slower, "
         "veryslow or placebo, got 'Slow'"},
        {{"--render", "a.mp4", "--lossless", "--crf", "0"}, "--crf cannot be combined with --lossless"},
        {{"--render", "a.mp4", "--preset", "slow", "--lossless"}, "--preset cannot be combined with --lossless"},
    };
    for (const auto& c : refused)
        EXPECT_EQ(parse(c.args).error, c.error) << c.args.back();
    // Looks for the placeholder as well as the name, so the help must show that these options take
    // a value.
    for (const char* option : {"--crf N", "--preset NAME"})
        EXPECT_NE(vorna::usageText().find(option), std::string_view::npos) << option;
}

TEST(LaunchOptions, ScreenshotsStepFramesAtTheGivenRate)
{
    // Without --render, the rate given by --fps lands in screenshotFps; it has the same default of
    // 60.
    const auto parsed = parse({"--screenshot", "20=a.png", "--fps", "30"});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.options.screenshotFps, 30);
    EXPECT_EQ(parse({"--screenshot", "20=a.png"}).options.screenshotFps, 60);
}

TEST(LaunchOptions, HelpWinsOverEverythingElse)
{
    // In the second list the size is invalid and stands before -h, yet parsing succeeds: a request
    // for help also overrides an error that comes earlier on the line.
    for (const auto& args : std::vector<std::vector<std::string_view>>{{"--help"}, {"--size", "x", "-h"}}) {
        const auto parsed = parse(args);
        EXPECT_TRUE(parsed.ok());
        EXPECT_TRUE(parsed.options.help);
    }
}

TEST(LaunchOptions, UsageErrorsSayWhatIsWrong)
{
    // Values must be used up completely: '12abc' and '800x600x2' fail although they begin well.
    // 'nan' needs a case of its own because it compares false with both limits, so a check for too
    // small or too large would let it pass. Beat 534 is within range, but a render starting there
    // is refused as empty. An option at the end of the line without its value gets the same
    // message without the "got" part.
    const struct {
        std::vector<std::string_view> args;
        std::string error;
    } cases[] = {
        {{"--no-dialog", "--size", "800"}, "--size expects WxH (16 to 16384 each), got '800'"},
        {{"--no-dialog", "--size", "0x600"}, "--size expects WxH (16 to 16384 each), got '0x600'"},
        {{"--no-dialog", "--size", "800x600x2"}, "--size expects WxH (16 to 16384 each), got '800x600x2'"},
        {{"--no-dialog", "--size"}, "--size expects WxH (16 to 16384 each)"},
        {{"--no-dialog", "--aspect", "5:4"}, "--aspect expects 4:3, 16:10 or 16:9, got '5:4'"},
        {{"--no-dialog", "--msaa", "1"}, "--msaa expects 0 or a sample count from 2 to 16, got '1'"},
        {{"--no-dialog", "--msaa", "32"}, "--msaa expects 0 or a sample count from 2 to 16, got '32'"},
        {{"--start", "-1"}, "--start expects a beat from 0 to 534, got '-1'"},
        {{"--start", "535"}, "--start expects a beat from 0 to 534, got '535'"},
        {{"--start", "nan"}, "--start expects a beat from 0 to 534, got 'nan'"},
        {{"--start", "12abc"}, "--start expects a beat from 0 to 534, got '12abc'"},
        {{"--screenshot", "100"}, "--screenshot expects BEAT=FILE.png with BEAT from 0 to 534, got '100'"},
        {{"--screenshot", "100=a.jpg"}, "--screenshot expects BEAT=FILE.png with BEAT from 0 to 534, got '100=a.jpg'"},
        {{"--screenshot", "100=.png"}, "--screenshot expects BEAT=FILE.png with BEAT from 0 to 534, got '100=.png'"},
        {{"--render", "out.avi"}, "--render expects a file name ending in .mp4, got 'out.avi'"},
        {{"--render", "a.mp4", "--fps", "0"}, "--fps expects a frame rate from 1 to 240, got '0'"},
        {{"--fps", "30"}, "--fps only applies to --render and --screenshot"},
        {{"--frames", "0:9"}, "--frames only applies to --render"},
        {{"--no-audio"}, "--no-audio only applies to --render"},
        {{"--lossless"}, "--lossless only applies to --render"},
        {{"--render", "a.mp4", "--frames", "9:3"}, "--frames expects FIRST:LAST, frame numbers with FIRST <= LAST, got '9:3'"},
        {{"--render", "a.mp4", "--frames", "-1:3"}, "--frames expects FIRST:LAST, frame numbers with FIRST <= LAST, got '-1:3'"},
        {{"--render", "a.mp4", "--frames", "3"}, "--frames expects FIRST:LAST, frame numbers with FIRST <= LAST, got '3'"},
        {{"--render", "a.mp4", "--frames", "0:3", "--end", "20"}, "--frames replaces --start and --end"},
        {{"--render", "a.mp4", "--loop"}, "--loop only applies to the live show"},
        {{"--end", "30"}, "--end only applies to --render"},
        {{"--render", "a.mp4", "--start", "20", "--end", "10"}, "--end 10 must lie after --start 20"},
        {{"--render", "a.mp4", "--start", "534"}, "--start lies at the end of the show: nothing to render"},
        {{"--screenshot", "10=a.png", "--start", "20"}, "--screenshot at beat 10 lies before --start 20"},
        {{"--render", "a.mp4", "--screenshot", "10=a.png"}, "--render and --screenshot cannot be combined"},
        {{"--windowed"}, "--windowed replaces the setup dialog: add --no-dialog"},
        {{"--msaa", "4", "--no-music"}, "--msaa replaces the setup dialog: add --no-dialog"},
        {{"--no-dialog", "--no-dialog"}, "--no-dialog given twice"},
        {{"--no-dialog", "--size", "800x600", "--size=640x480"}, "--size given twice"},
        {{"--no-music=yes"}, "--no-music takes no value, got 'yes'"},
        {{"--fullscreen"}, "--fullscreen replaces the setup dialog: add --no-dialog"},
        {{"--no-dialog", "--windowed", "--fullscreen"}, "--windowed and --fullscreen cannot be combined"},
        {{"--no-dialog", "--music", "--no-music"}, "--no-music and --music cannot be combined"},
        {{"--reset-settings", "--no-dialog"}, "--reset-settings takes no other options"},
        {{"--full-screen"}, "unknown option '--full-screen'"},
        {{"-x"}, "unexpected argument '-x'"},
        {{"show.mp4"}, "unexpected argument 'show.mp4'"},
    };
    // Where several options are at fault, one message comes out: --msaa 4 with --no-music names
    // --msaa, the first on the line. A repeated option is caught even when its second use is
    // written with an equals sign. Unknown names with two dashes are reported as options, while -x
    // and show.mp4 are unexpected arguments.
    for (const auto& c : cases) {
        const auto parsed = parse(c.args);
        EXPECT_EQ(parsed.error, c.error) << "arguments starting with " << c.args.front();
    }
}

TEST(LaunchOptions, HelpDescribesEveryOption)
{
    const std::string_view help = vorna::usageText();
    // The search is for plain substrings, but --no-music cannot stand in for --music, nor
    // --no-float-targets for --float-targets: the shorter names begin with two dashes, and the
    // longer ones have only one at that place.
    for (const char* option : {"--no-dialog", "--windowed", "--size", "--aspect", "--msaa", "--no-music",
                               "--no-float-targets", "--start", "--screenshot", "--render", "--fps", "--end", "--frames",
                               "--no-audio", "--lossless", "--loop", "--help", "--fullscreen", "--music",
                               "--float-targets", "--reset-settings", "--version"})
        EXPECT_NE(help.find(option), std::string_view::npos) << option;
    // Ties the range in the help to the one in the --start errors, so a change of the show's
    // length has to reach both.
    EXPECT_NE(help.find("start the show at this beat (0 to 534, default 0)"), std::string_view::npos);
}

TEST(LaunchOptions, VersionAndResetAreActionsOfTheirOwn)
{
    // --version is accepted beside another option, whereas --reset-settings must stand alone and
    // is refused together with --no-dialog.
    EXPECT_TRUE(parse({"--no-dialog", "--version"}).options.version);
    const auto reset = parse({"--reset-settings"});
    ASSERT_TRUE(reset.ok()) << reset.error;
    EXPECT_TRUE(reset.options.resetSettings);
}

// Remembered settings come in as defaults; what the command line gives replaces them, in both
// directions of each switch, and what it leaves out stays.
TEST(LaunchOptions, CommandLineOverridesTheDefaultsItNames)
{
    // Each saved switch is the opposite of what the second command line below asks for, so an
    // override that has no effect shows up.
    LaunchOptions saved;
    saved.windowed = true;
    saved.size = FrameSize{1024, 768};
    saved.aspectIndex = 2;
    saved.msaa = 4;
    saved.music = false;
    saved.floatTargets = false;

    // Names none of the saved settings, so all six must come through unchanged.
    const auto kept = parseCommandLine(std::vector<std::string_view>{"--no-dialog"}, saved);
    ASSERT_TRUE(kept.ok()) << kept.error;
    EXPECT_TRUE(kept.options.windowed);
    EXPECT_EQ(kept.options.size, (FrameSize{1024, 768}));
    EXPECT_EQ(kept.options.aspectIndex, 2);
    EXPECT_EQ(kept.options.msaa, 4);
    EXPECT_FALSE(kept.options.music);
    EXPECT_FALSE(kept.options.floatTargets);

    // Leaves out --msaa on purpose: the saved 4 has to survive while the settings around it are
    // replaced.
    const auto over = parseCommandLine(std::vector<std::string_view>{"--no-dialog", "--fullscreen", "--size",
                                                                     "800x600", "--music", "--float-targets"},
                                       saved);
    ASSERT_TRUE(over.ok()) << over.error;
    EXPECT_FALSE(over.options.windowed);
    EXPECT_EQ(over.options.size, (FrameSize{800, 600}));
    // The remembered aspect belonged to the remembered size: the new size takes its nearest.
    EXPECT_FALSE(over.options.aspectIndex.has_value());
    EXPECT_EQ(over.options.msaa, 4);
    EXPECT_TRUE(over.options.music);
    EXPECT_TRUE(over.options.floatTargets);
}
