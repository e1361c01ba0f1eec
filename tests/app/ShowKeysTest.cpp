/*
 * Tests two parts of the show's input handling: ShowKeys, which turns keys into printed debug
 * values, queued commands or a quit request, and runMessageLoop, which handles waiting events and
 * runs a frame when there are none. Callbacks stand in for music, waiting and the event source,
 * and record what was called and in which order. ShowKeys ignores keys until startRunning(), so
 * the fixture calls that before each test.
 */
#include "app/MessageLoop.h"
#include "app/ShowKeys.h"

#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>
#include <vector>

using vorna::ShowKeys;
using vorna::os::Event;
using vorna::os::Key;

namespace {

// Keys of a running show with music; music release and the pause are recorded, not done.
class RunningShowKeys : public testing::Test {
protected:
    void SetUp() override { keys.startRunning(); }

    std::ostringstream out;
    std::vector<std::string> calls;
    ShowKeys::Wait wait = [this](std::chrono::milliseconds ms) {
        calls.push_back("wait " + std::to_string(ms.count()) + " ms");
    };
    // Declared last because members are initialised in declaration order and this one is built
    // from `out` and `wait`.
    ShowKeys keys{out, [this] { calls.push_back("release music"); }, wait};
};

}  // namespace

TEST_F(RunningShowKeys, ArrowsMoveAndPrintTheDebugValues)
{
    // Both values start at 0.5 and move by 0.03. Left raises slop and Right lowers it; Up raises
    // bias and Down lowers it. Key::Other prints nothing.
    for (const Key key : {Key::Left, Key::Left, Key::Right, Key::Up, Key::Down, Key::Down, Key::Other})
        keys.handle(key);
    EXPECT_EQ(out.str(), "slop: 0.53\nslop: 0.56\nslop: 0.53\nbias: 0.53\nbias: 0.5\nbias: 0.47\n");
    EXPECT_FALSE(keys.quitRequested());
    EXPECT_TRUE(calls.empty());
}

TEST_F(RunningShowKeys, PlaybackKeysQueueCommandsInOrder)
{
    using vorna::ShowCommand;
    for (const Key key : {Key::Space, Key::PageDown, Key::Left, Key::PageUp, Key::Home, Key::Space})
        keys.handle(key);
    EXPECT_EQ(keys.takeCommands(), (std::vector<ShowCommand>{ShowCommand::TogglePause, ShowCommand::SkipForward,
                                                               ShowCommand::SkipBack, ShowCommand::Restart,
                                                               ShowCommand::TogglePause}));
    // takeCommands() empties the queue, so each command is delivered once. The Left in between
    // printed a value but queued nothing.
    EXPECT_TRUE(keys.takeCommands().empty());
    EXPECT_EQ(out.str(), "slop: 0.53\n");
    EXPECT_FALSE(keys.quitRequested());
}

TEST_F(RunningShowKeys, KeysBeforeTheShowRunsAreIgnored)
{
    ShowKeys loading(out, [this] { calls.push_back("release music"); }, wait);
    loading.handle(Key::Left);
    loading.handle(Key::Escape);
    loading.handle(Key::Space);
    EXPECT_TRUE(loading.takeCommands().empty());
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(loading.quitRequested());
    EXPECT_TRUE(calls.empty());
}

TEST_F(RunningShowKeys, EscapeReleasesTheMusicPausesAndQuits)
{
    keys.handle(Key::Escape);
    EXPECT_TRUE(keys.quitRequested());
    // The music is released before the pause, not after it.
    EXPECT_EQ(calls, (std::vector<std::string>{"release music", "wait 300 ms"}));
}

TEST_F(RunningShowKeys, EscapeWithoutMusicQuitsAtOnce)
{
    // A null release function means there is no music; the wait is then left out too, although one
    // was supplied.
    ShowKeys withoutMusic(out, nullptr, wait);
    withoutMusic.startRunning();
    withoutMusic.handle(Key::Escape);
    EXPECT_TRUE(withoutMusic.quitRequested());
    EXPECT_TRUE(calls.empty());
}

namespace {

// Plays a fixed queue of poll results: an event, or nothing waiting (nullopt).
struct ScriptedLoop {
    std::deque<std::optional<Event>> queue;
    std::vector<std::string> log;
    // The default -1 never equals `frames`, so only a Quit event ends the loop unless a test sets
    // this.
    int framesUntilQuit = -1;  // the frame step raises quit after this many frames
    int frames = 0;

    vorna::MessageLoop loop()
    {
        return {
            [this](Event& event) {
                // An empty queue also reads as nothing waiting. The nullopt must be popped, or it
                // would hide the events behind it for good.
                if (queue.empty() || !queue.front()) {
                    if (!queue.empty())
                        queue.pop_front();
                    return false;
                }
                event = *queue.front();
                queue.pop_front();
                return true;
            },
            [this](Key key) { log.push_back(key == Key::Left ? "left" : "key"); },
            [this] {
                ++frames;
                log.push_back("frame");
            },
            [this] { return frames == framesUntilQuit; },
        };
    }
};

const Event left{Event::Type::KeyDown, Key::Left};
const Event quit{Event::Type::Quit, Key::Other};

}  // namespace

TEST(MessageLoop, EventsFirstAFrameWhenNoneIsWaiting)
{
    ScriptedLoop script;
    // Each nullopt yields one frame, and events before it are handled without a frame between
    // them. The Left after Quit stays in the queue.
    script.queue = {left, left, std::nullopt, left, std::nullopt, std::nullopt, quit, left};
    vorna::runMessageLoop(script.loop());
    EXPECT_EQ(script.log, (std::vector<std::string>{"left", "left", "frame", "left", "frame", "frame"}));
    EXPECT_EQ(script.queue.size(), 1u);  // nothing is taken after Quit
}

TEST(MessageLoop, TheQuitFlagEndsItRightAfterAFrame)
{
    ScriptedLoop script;
    script.framesUntilQuit = 2;
    // The second frame raises the flag, so the last Left is never polled.
    script.queue = {std::nullopt, left, std::nullopt, left};
    vorna::runMessageLoop(script.loop());
    EXPECT_EQ(script.log, (std::vector<std::string>{"frame", "left", "frame"}));
}
