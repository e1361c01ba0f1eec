/*
 * Exercises finding, opening, seeking and playing the soundtrack on MP3 files generated for the
 * test at hand. The fixture asks SDL for its dummy audio driver, so no sound hardware is needed,
 * and gives each test its own temporary folder. Playback runs on its own, so tests that depend on
 * its progress wait for a position through eventually, and the live level is compared with
 * OfflineMusic reading the same file.
 */
#include "timing/music/MusicPlayer.h"
#include "timing/music/OfflineMusic.h"

#include "Eventually.h"
#include "Mp3Fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

using vorna::MusicError;
using vorna::MusicPlayer;
using namespace vorna::testing;

namespace {

constexpr int rate = 44100;
constexpr vorna::testing::Tone binTen{1722.65625, 0.5f};  // centred on bin 10 at 44.1 kHz

class MusicPlayerTest : public ::testing::Test {
protected:
    // Runs before the test body, so the driver is chosen before a player exists; the zero keeps a
    // driver already set in the environment.
    MusicPlayerTest() { setenv("SDL_AUDIODRIVER", "dummy", 0); }

    // Writes the soundtrack into `where` and returns that folder.
    std::filesystem::path soundtrack(const std::filesystem::path& where, std::size_t frames,
                                     vorna::testing::Tone tone = binTen)
    {
        // Accepts a folder that already exists, so callers can pass the fixture's folder itself or
        // a new one below it.
        std::filesystem::create_directories(where);
        writeMp3(where / vorna::musicFileName, stereoTones(rate, frames, tone, tone), rate);
        return where;
    }

    // Outlives the locals of a test body, so players are destroyed before their files are removed.
    TemporaryFolder folder;
};

}  // namespace

TEST_F(MusicPlayerTest, MissingFileNamesItTheFoldersAndTheWayOut)
{
    const auto first = folder.path() / "here";
    const auto second = folder.path() / "there";
    try {
        MusicPlayer player({first, second});
        FAIL() << "opened a file that does not exist";
    } catch (const MusicError& e) {
        const std::string message = e.what();
        for (const std::string& part : {std::string("vorna.mp3"), std::string("--no-music"), first.string(),
                                        second.string()}) {
            EXPECT_NE(message.find(part), std::string::npos) << "missing '" << part << "' in: " << message;
        }
    }
}

TEST_F(MusicPlayerTest, UndecodableFileNamesItsPathAndTheWayOut)
{
    const auto file = folder.path() / vorna::musicFileName;
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // player opens it.
    std::ofstream(file) << "not music";
    for (const bool offline : {false, true}) {
        try {
            if (offline) {
                vorna::OfflineMusic music({folder.path()});
            } else {
                MusicPlayer player({folder.path()});
            }
            // Unlike FAIL, this does not return, so the offline case still runs when the live one
            // goes wrong.
            ADD_FAILURE() << "opened a file without music, offline " << offline;
        } catch (const MusicError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_NE(message.find("--no-music"), std::string::npos) << message;
        }
    }
}

TEST_F(MusicPlayerTest, LooksInTheWorkingDirectoryThenBesideTheProgramThenInItsDataFolder)
{
    const auto folders = vorna::musicSearchFolders();
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders[0], std::filesystem::current_path());
    // Resolves the name the program was started with against the working directory, and follows
    // symbolic links.
    const auto programFolder = std::filesystem::canonical(program_invocation_name).parent_path();
    EXPECT_EQ(folders[1], programFolder);
    EXPECT_EQ(folders[2], programFolder.parent_path() / "share" / "vorna");

    // Folder "a" is never created and both others hold the file, so the result shows that missing
    // folders are passed over and the first match wins.
    soundtrack(folder.path() / "b", 2000);
    soundtrack(folder.path() / "c", 2000);
    EXPECT_EQ(vorna::findMusicFile({folder.path() / "a", folder.path() / "b", folder.path() / "c"}),
              folder.path() / "b" / "vorna.mp3");
}

TEST_F(MusicPlayerTest, SetPositionSeeksToWholeMilliseconds)
{
    MusicPlayer player({soundtrack(folder.path(), 5 * rate)});
    EXPECT_EQ(player.file(), folder.path() / "vorna.mp3");
    EXPECT_EQ(player.sampleRate(), rate);
    struct Case {
        float seconds;
        std::int64_t frame;
    };
    // 8 beats at 125 beats per minute: the start offset of a show that skips its first bars.
    const Case cases[] = {{0.0f, 0}, {8.0f / 125.0f * 60.0f, 169344}, {0.0019f, 44}, {1.0f, 44100}, {-1.0f, 0}};
    // Seconds are cut to whole milliseconds, then to whole frames: 0.0019 s becomes 1 ms, or 44.1
    // frames, hence 44, where rounding to 2 ms would give 88. The offset of 3.84 s is 3840 * 44.1
    // = 169344 frames, and negative times clamp to the start.
    for (const Case& c : cases) {
        player.setPosition(c.seconds);
        EXPECT_EQ(player.positionFrames(), c.frame) << c.seconds << " s";
    }
}

TEST_F(MusicPlayerTest, PlaysFromTheStartPositionUntilReleased)
{
    MusicPlayer player({soundtrack(folder.path(), 10 * rate)});
    EXPECT_EQ(player.spectrumLevel(), 0.0f) << "nothing played yet";

    player.play();
    player.setPosition(3.84f);
    // Not an exact match, because playback is already running and may have moved on since the
    // seek.
    EXPECT_GE(player.positionFrames(), 169344);
    std::int64_t last = player.positionFrames();
    ASSERT_TRUE(eventually([&] {
        const std::int64_t now = player.positionFrames();
        EXPECT_GE(now, last) << "the music went back";
        last = now;
        return now > 169344 + rate / 2;
    }));

    // The live level equals the level of the same tone measured offline, volume included.
    vorna::OfflineMusic offline({folder.path()});
    // The tone is steady, so the moment measured need not match the live position.
    const float expected = offline.spectrumLevelAt(5.0);
    // Rules out two near-silent levels agreeing, and keeps the relative tolerance below
    // meaningful.
    ASSERT_GT(expected, 0.1f);
    EXPECT_NEAR(player.spectrumLevel(), expected, 0.03f * expected);

    player.release();
    EXPECT_EQ(player.spectrumLevel(), 0.0f);
    EXPECT_EQ(player.positionFrames(), 0);
    player.play();
    player.setPosition(1.0f);
    EXPECT_EQ(player.spectrumLevel(), 0.0f) << "a released player stays silent";
}

TEST_F(MusicPlayerTest, SilenceHasLevelZero)
{
    MusicPlayer player({soundtrack(folder.path(), 5 * rate, {})});
    player.play();
    // A player that has played nothing also reports zero, so the test first waits for a quarter of
    // a second, 11025 frames, of the silent track.
    ASSERT_TRUE(eventually([&] { return player.positionFrames() > rate / 4; }));
    EXPECT_EQ(player.spectrumLevel(), 0.0f);
}
