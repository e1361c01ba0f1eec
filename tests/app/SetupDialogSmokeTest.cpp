// The real GTK dialog and message box on an X server (run by run-under-xvfb.sh). The user is
// played by callbacks that find the widgets the way a user sees them: by window title, grid
// position and button label.

#include "app/SetupDialog.h"
#include "app/SetupDialogModel.h"
#include "platform/os/MessageBox.h"

#include "SettingsPrinting.h"

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using vorna::SetupDialog;
using vorna::SetupDialogModel;
using vorna::SetupOutcome;

namespace {

constexpr std::uint32_t rgb888 = 1;

SetupDialogModel makeModel()
{
    // The default here is entry 1, 800x600 at the desktop's 60 Hz. The only sample count is 4, so
    // multisample index 1 means 4 samples.
    vorna::DisplayModes modes{{{640, 480, 60, rgb888}, {800, 600, 60, rgb888}}, {1024, 768, 60, rgb888}};
    const std::vector<int> counts = {4};
    return SetupDialogModel(modes, vorna::multisampleOptions(counts));
}

// Returns a visible top-level window with this title, or null. GTK hands over the list but no
// references to the windows in it, so only the list is freed. The title is tested for null before
// a std::string is built from it.
GtkWindow* findWindow(const char* title)
{
    GtkWindow* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next) {
        GtkWindow* window = GTK_WINDOW(item->data);
        if (gtk_widget_get_visible(GTK_WIDGET(window)) && gtk_window_get_title(window) &&
            std::string(gtk_window_get_title(window)) == title)
            found = window;
    }
    g_list_free(windows);
    return found;
}

// Searches depth first and returns null when no button matches. Labels are compared raw, so the
// mnemonic underscore belongs to the name, as in "_Exit". Check boxes derive from GtkButton and
// are found the same way.
GtkWidget* findButton(GtkWidget* root, const std::string& label)
{
    if (GTK_IS_BUTTON(root) && gtk_button_get_label(GTK_BUTTON(root)) && label == gtk_button_get_label(GTK_BUTTON(root)))
        return root;
    if (!GTK_IS_CONTAINER(root))
        return nullptr;
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(root));
    for (GList* item = children; item && !found; item = item->next)
        found = findButton(GTK_WIDGET(item->data), label);
    g_list_free(children);
    return found;
}

// Relies on the grid being the window's direct and only child.
GtkGrid* gridOf(GtkWindow* window) { return GTK_GRID(gtk_bin_get_child(GTK_BIN(window))); }

// Calls `act` with the "Setup" window once it is fully faded in, then lets the dialog run out.
struct Script {
    SetupDialogModel* model;
    std::function<void(GtkWindow*)> act;
    bool acted = false;
    // Lies outside the range 0 to 1, so a script that never acted cannot pass for an opaque
    // window.
    double opacityWhenActing = -1.0;
    bool timedOut = false;
};

// Ends a dialog that the scripted action failed to end, so the test reports it instead of
// hanging until the test runner's timeout.
gboolean watchdog(gpointer data)
{
    auto* script = static_cast<Script*>(data);
    // Also tells runScripted that this source is gone: returning G_SOURCE_REMOVE destroys it, and
    // its id must not be removed a second time.
    script->timedOut = true;
    script->model->exit();
    return G_SOURCE_REMOVE;
}

// Polls until the window is visible and alpha has reached 255, then acts once and removes itself.
// Should the action leave the dialog open, the watchdog ends it.
gboolean step(gpointer data)
{
    auto* script = static_cast<Script*>(data);
    GtkWindow* window = findWindow("Setup");
    if (!window || script->model->alpha() < 255)
        return G_SOURCE_CONTINUE;
    script->opacityWhenActing = gtk_widget_get_opacity(GTK_WIDGET(window));
    script->act(window);
    script->acted = true;
    return G_SOURCE_REMOVE;
}

// Installs both timers before run(), which returns only when the dialog is over. They hold the
// address of `script`, which the caller owns so that it can read the results afterwards.
SetupOutcome runScripted(SetupDialogModel& model, std::function<void(GtkWindow*)> act, Script& script)
{
    script = Script{&model, std::move(act)};
    g_timeout_add(5, step, &script);
    const guint guard = g_timeout_add_seconds(20, watchdog, &script);
    SetupDialog dialog(model);
    const SetupOutcome outcome = dialog.run();
    // A watchdog that has not fired must go, or it would later touch a script and model that no
    // longer exist.
    if (!script.timedOut)
        g_source_remove(guard);
    return outcome;
}

class SetupDialogSmoke : public testing::Test {
protected:
    void SetUp() override
    {
        // Unlike gtk_init, gtk_init_check returns false instead of ending the program when there
        // is no display. Skipping in SetUp keeps the test body from running.
        if (!gtk_init_check(nullptr, nullptr))
            GTEST_SKIP() << "GTK cannot open a display here (run this test through run-under-xvfb.sh)";
    }
};

}  // namespace

TEST_F(SetupDialogSmoke, StartReturnsWhatTheControlsShow)
{
    SetupDialogModel model = makeModel();
    Script script;
    const SetupOutcome outcome = runScripted(model, [](GtkWindow* window) {
        GtkGrid* grid = gridOf(window);
        // Column 1 holds the lists for resolution, aspect and multisampling in rows 0 to 2. A
        // failed ASSERT leaves only this callback, so the dialog then runs on until the watchdog
        // ends it.
        for (int row = 0; row < 3; ++row) {
            GtkWidget* list = gtk_grid_get_child_at(grid, 1, row);
            ASSERT_TRUE(GTK_IS_COMBO_BOX(list));
            EXPECT_FALSE(gtk_combo_box_get_has_entry(GTK_COMBO_BOX(list))) << "row " << row << " accepts typing";
        }
        EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(gtk_grid_get_child_at(grid, 1, 0))), 1);
        gtk_combo_box_set_active(GTK_COMBO_BOX(gtk_grid_get_child_at(grid, 1, 1)), 2);
        gtk_combo_box_set_active(GTK_COMBO_BOX(gtk_grid_get_child_at(grid, 1, 2)), 1);
        // Music starts switched on, so one click turns it off.
        gtk_button_clicked(GTK_BUTTON(findButton(GTK_WIDGET(window), "_Music")));
        GtkWidget* start = findButton(GTK_WIDGET(window), "Start");
        ASSERT_NE(start, nullptr);
        gtk_button_clicked(GTK_BUTTON(start));
        // Checked within the same callback, so the buttons must go insensitive at once and not
        // when the fade-out ends.
        EXPECT_FALSE(gtk_widget_get_sensitive(start));
        EXPECT_FALSE(gtk_widget_get_sensitive(findButton(GTK_WIDGET(window), "_Exit")));
    }, script);

    ASSERT_TRUE(script.acted);
    EXPECT_FALSE(script.timedOut);
    EXPECT_DOUBLE_EQ(script.opacityWhenActing, 1.0);
    EXPECT_EQ(outcome, SetupOutcome::Start);
    EXPECT_EQ(model.alpha(), 0);
    // Full screen keeps the mode's 60 Hz, where a windowed start would record 0.
    const vorna::SetupSettings expected{.fullscreen = true, .music = false, .vsync = true, .floatTargets = true,
                                        .modeIndex = 1, .aspectIndex = 2, .multisampleIndex = 1, .width = 800,
                                        .height = 600, .refreshRate = 60, .samples = 4};
    EXPECT_EQ(model.settings(), expected);
    EXPECT_EQ(findWindow("Setup"), nullptr) << "the dialog is still on screen";
}

namespace {

// Hands the window a made-up key press directly, without going through the X server.
void pressKey(GtkWindow* window, guint keyval)
{
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    // gdk_event_free drops a reference on the event's window, so the event needs one of its own.
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(window))));
    event->key.keyval = keyval;
    event->key.time = GDK_CURRENT_TIME;
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_widget_event(GTK_WIDGET(window), event);
    gdk_event_free(event);
}

}  // namespace

TEST_F(SetupDialogSmoke, EnterStartsUnlessExitHasTheFocus)
{
    // The first case leaves the focus where the dialog put it; the second moves it to Exit, which
    // Enter must then activate. `expected` runs parallel to this array.
    const std::function<void(GtkWindow*)> presses[] = {
        [](GtkWindow* window) { pressKey(window, GDK_KEY_Return); },
        [](GtkWindow* window) {
            gtk_widget_grab_focus(findButton(GTK_WIDGET(window), "_Exit"));
            pressKey(window, GDK_KEY_Return);
        },
    };
    const SetupOutcome expected[] = {SetupOutcome::Start, SetupOutcome::Exit};
    for (int i = 0; i < 2; ++i) {
        SetupDialogModel model = makeModel();
        Script script;
        EXPECT_EQ(runScripted(model, presses[i], script), expected[i]) << "case " << i;
        EXPECT_FALSE(script.timedOut) << "case " << i;
    }
}

TEST_F(SetupDialogSmoke, EscapeAndTheCloseBoxLeaveLikeExit)
{
    const std::function<void(GtkWindow*)> leaves[] = {
        [](GtkWindow* window) { pressKey(window, GDK_KEY_Escape); },
        [](GtkWindow* window) { gtk_window_close(window); },
        [](GtkWindow* window) { gtk_button_clicked(GTK_BUTTON(findButton(GTK_WIDGET(window), "_Exit"))); },
    };
    for (const auto& leave : leaves) {
        SetupDialogModel model = makeModel();
        Script script;
        EXPECT_EQ(runScripted(model, leave, script), SetupOutcome::Exit);
        EXPECT_TRUE(script.acted);
        // The watchdog also ends the dialog through exit(), so the outcome alone could not tell a
        // working Escape from an ignored one.
        EXPECT_FALSE(script.timedOut) << "the dialog did not close by itself";
    }
}

TEST_F(SetupDialogSmoke, MessageBoxWaitsForOk)
{
    std::string shownText;
    // Must be installed first, because showMessageBox waits for the answer this callback gives.
    // The plus sign turns the lambda into the plain function pointer GLib takes; it can capture
    // nothing, so the text travels through `data`.
    g_timeout_add(5, +[](gpointer data) -> gboolean {
        GtkWindow* box = findWindow("Failed");
        if (!box)
            return G_SOURCE_CONTINUE;
        gchar* text = nullptr;
        // g_object_get returns a newly allocated copy of the string, which has to be freed here.
        g_object_get(box, "text", &text, nullptr);
        *static_cast<std::string*>(data) = text ? text : "";
        g_free(text);
        gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
        return G_SOURCE_REMOVE;
    }, &shownText);
    testing::internal::CaptureStderr();
    vorna::os::showMessageBox("manta01.X", "Failed");
    // The message also goes to stderr, as title, colon and text.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed: manta01.X\n");
    EXPECT_EQ(shownText, "manta01.X");
}
