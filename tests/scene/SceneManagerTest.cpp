/*
 * Tests how scheduled windows decide when a scene is active, how the manager loads, updates and
 * renders its scenes, and that the show's running order has no gaps. A recording scene appends its
 * calls to a log the test owns, so order and context are compared as plain strings. The manager
 * takes its context from a small world built on a hidden device, which has to exist first. Asking
 * whether a scene is active changes its state: a window that has ended is dropped, so time is
 * expected to move forward.
 */
#include "HiddenDevice.h"
#include "SceneWorld.h"
#include "scene/SceneManager.h"
#include "scene/Timeline.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using vorna::LoadError;
using vorna::LoadResult;
using vorna::Scene;
using vorna::SceneManager;

namespace {

// Records what the manager asks of it.
class RecordingScene : public Scene {
public:
    // The log is held by reference and must outlive the scene; the tests declare it before the
    // manager, so it is destroyed after it. Passing a failed loadResult makes load report that
    // failure.
    RecordingScene(std::vector<std::string>& log, std::string name, LoadResult loadResult = {})
        : log_(log), name_(std::move(name)), loadResult_(std::move(loadResult))
    {
    }

    LoadResult load(const vorna::SceneContext& context) override
    {
        keepLoadArguments(context);
        log_.push_back(name_ + " load " + std::to_string(width) + "x" + std::to_string(height));
        return loadResult_;
    }
    void update(const vorna::SceneContext& context, float, float, float time) override
    {
        log_.push_back(name_ + " update " + std::to_string(int(time)) + seen(context));
    }
    void render(const vorna::SceneContext& context, float, float, float time) override
    {
        log_.push_back(name_ + " render " + std::to_string(int(time)) + seen(context));
    }

    // Every call gets the context the scene was loaded with.
    std::string seen(const vorna::SceneContext& context) const
    {
        return &context.device == device && context.width == width ? "" : " (another context)";
    }

private:
    std::vector<std::string>& log_;
    std::string name_;
    LoadResult loadResult_;
};

class Windows : public Scene {
public:
    void update(const vorna::SceneContext&, float, float, float) override {}
    void render(const vorna::SceneContext&, float, float, float) override {}
};

// The context of a hidden device over an empty pack.
class ManagerWorld {
public:
    // The device is created at 64 by 48 whatever the arguments; width and height go to the world
    // alone. If creation fails, world stays null, which the tests assert on before using it.
    ManagerWorld(std::uint32_t width, std::uint32_t height)
    {
        std::string error;
        device = vorna::test::createHiddenDevice(64, 48, error);
        EXPECT_NE(device, nullptr) << error;
        if (device) {
            world = std::make_unique<vorna::test::SceneWorld>(*device, pack, width, height);
        }
    }

    // Members are destroyed last to first, so the world goes before the pack and the device it was
    // built from.
    std::unique_ptr<vorna::gfx::Device> device;
    vorna::pack::ResourcePack pack;
    std::unique_ptr<vorna::test::SceneWorld> world;
};

}  // namespace

TEST(Scene, WindowIsHalfOpen)
{
    struct Case {
        float time;
        bool active;
    };
    const Case cases[] = {{39.999f, false}, {40.0f, true}, {115.999f, true}, {116.0f, false}};
    for (const Case& c : cases) {
        // A fresh scene per case, so that no case depends on a window an earlier query has used
        // up.
        Windows scene;
        scene.setSchedule(40.0f, 116.0f);
        EXPECT_EQ(scene.isActive(c.time), c.active) << c.time;
    }
}

TEST(Scene, WindowsAreConsumedAndNeverComeBack)
{
    Windows scene;
    // setSchedule returns how many windows have been added so far.
    EXPECT_EQ(scene.setSchedule(10.0f, 20.0f), 1);
    EXPECT_EQ(scene.setSchedule(30.0f, 40.0f), 2);
    EXPECT_TRUE(scene.isActive(15.0f));
    EXPECT_FALSE(scene.isActive(25.0f));  // the first window is over
    EXPECT_TRUE(scene.isActive(30.0f));
    EXPECT_FALSE(scene.isActive(15.0f));
    EXPECT_FALSE(scene.isActive(40.0f));
    EXPECT_FALSE(scene.isActive(35.0f));  // all windows are over for good
}

TEST(Scene, AJumpPastAWholeWindowSkipsIt)
{
    Windows scene;
    scene.setSchedule(10.0f, 20.0f);
    scene.setSchedule(30.0f, 60.0f);
    EXPECT_FALSE(scene.isActive(5.0f));
    // The first window ended without ever being seen, so this one query has to step over it and
    // still test the second.
    EXPECT_TRUE(scene.isActive(50.0f));
}

TEST(Scene, NeverScheduledIsNeverActive)
{
    Windows scene;
    EXPECT_FALSE(scene.isActive(0.0f));
    EXPECT_FALSE(scene.isActive(1e6f));
}

TEST(SceneManager, LoadsOnAddAndReportsFailures)
{
    std::vector<std::string> log;
    const ManagerWorld world(800, 600);
    ASSERT_TRUE(world.world);
    SceneManager manager(world.world->context());
    LoadResult result;
    // On success the returned number is the index that schedule takes; whether the load worked has
    // to be read from result.
    EXPECT_EQ(manager.add(std::make_unique<RecordingScene>(log, "a"), result), 0);
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(manager.add(std::make_unique<RecordingScene>(log, "b"), result), 1);
    EXPECT_TRUE(result.ok());
    // A failure hands back its code where the index would be, and the error itself.
    const LoadError broken{LoadError::Kind::Effect, "c_fx.cpp", "could not be loaded", LoadError::effectFailed};
    EXPECT_EQ(manager.add(std::make_unique<RecordingScene>(log, "c", broken), result), LoadError::effectFailed);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().describe(), "effect \"c_fx.cpp\" could not be loaded");
    EXPECT_EQ(manager.size(), 3u);  // a failed scene stays in the list
    EXPECT_EQ(log, (std::vector<std::string>{"a load 800x600", "b load 800x600", "c load 800x600"}));
    // Three scenes hold indices 0 to 2, so 3 is out of range and is refused.
    EXPECT_FALSE(manager.schedule(3, 0.0f, 1.0f));
}

TEST(SceneManager, UpdatesThenRendersOnlyTheActiveScene)
{
    std::vector<std::string> log;
    const ManagerWorld world(640, 480);
    ASSERT_TRUE(world.world);
    SceneManager manager(world.world->context());
    LoadResult result;
    manager.add(std::make_unique<RecordingScene>(log, "late"), result);
    manager.add(std::make_unique<RecordingScene>(log, "early"), result);
    manager.schedule(0, 10.0f, 20.0f);
    manager.schedule(1, 0.0f, 10.0f);
    log.clear();

    // At 10 the early window closes just as the late one opens, so one scene is active; at 25 both
    // are over and nothing is logged.
    for (float time : {5.0f, 10.0f, 25.0f}) {
        manager.updateAll(0.0f, 0.0f, time);
        manager.renderAll(0.0f, 0.0f, time);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"early update 5", "early render 5", "late update 10", "late render 10"}));
}

TEST(SceneManager, EmptyManagerDoesNothing)
{
    const ManagerWorld world(1, 1);
    ASSERT_TRUE(world.world);
    SceneManager manager(world.world->context());
    manager.updateAll(0.0f, 0.0f, 10.0f);
    manager.renderAll(0.0f, 0.0f, 10.0f);
    EXPECT_EQ(manager.size(), 0u);
}

TEST(Timeline, WindowsTouchWithoutOverlapAndCoverTheEndOfTheShow)
{
    using namespace vorna::timeline;
    float previousEnd = 0.0f;
    for (const Window& w : runningOrder) {
        // Exact equality matters: with half-open windows, a shared boundary leaves no moment with
        // two scenes or with none.
        EXPECT_EQ(w.start, previousEnd);
        EXPECT_LT(w.start, w.end);
        previousEnd = w.end;
    }
    EXPECT_EQ(runningOrder.front().start + scheduleOffset, 4.0f);
    // The last window has to outlast the show, or its final moments would have no active scene.
    EXPECT_GT(runningOrder.back().end + scheduleOffset, endOfShow);
}
