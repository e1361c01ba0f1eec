/*
 * Builds the setup window in GTK and runs a main loop until the window is left. The lists and
 * check boxes write straight into the model's choices through pointers given to their signal
 * handlers, so the model must stay in place as long as the window lives. Clicks and keys lead to
 * onStart and onExit, which begin a fade-out through the model. The timer's onTick moves the fade
 * on and ends the loop once it is done. run destroys the window that the constructor built, so a
 * dialog object serves for one run.
 */
#include "app/SetupDialog.h"

#include "platform/os/StopSignals.h"

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace vorna {

namespace {

// A drop-down list without a text entry: the user can only pick one of the entries, so the
// selection is never "nothing" once one is set.
GtkWidget* makeList(const std::vector<std::string>& labels, int selected, int* target)
{
    GtkWidget* combo = gtk_combo_box_text_new();
    for (const std::string& label : labels)
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), label.c_str());
    // The selection is set before the handler is connected, so building the list does not write to
    // the target. An index of -1 leaves nothing selected.
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), selected);
    // The plus sign turns the lambda into a plain function pointer, which G_CALLBACK can cast. The
    // target's address travels as user data and has to outlive the widget.
    g_signal_connect(combo, "changed", G_CALLBACK(+[](GtkComboBox* box, gpointer index) {
                         *static_cast<int*>(index) = gtk_combo_box_get_active(box);
                     }),
                     target);
    return combo;
}

// Works like makeList: first the state, then the handler that keeps the target in step. An
// underscore in the label marks the letter used with Alt.
GtkWidget* makeCheck(const char* label, bool checked, bool* target)
{
    GtkWidget* check = gtk_check_button_new_with_mnemonic(label);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(check), checked);
    g_signal_connect(check, "toggled", G_CALLBACK(+[](GtkToggleButton* button, gpointer state) {
                         *static_cast<bool*>(state) = gtk_toggle_button_get_active(button);
                     }),
                     target);
    return check;
}

GtkWidget* makeLabel(const char* text)
{
    GtkWidget* label = gtk_label_new(text);
    gtk_widget_set_halign(label, GTK_ALIGN_START);
    return label;
}

}  // namespace

SetupDialog::SetupDialog(SetupDialogModel& model) : model_(model) { build(); }

SetupDialog::~SetupDialog()
{
    // run clears window_ after destroying the window, so this applies to a dialog that was built
    // but did not get that far.
    if (window_)
        gtk_widget_destroy(window_);
    if (loop_)
        g_main_loop_unref(loop_);
}

void SetupDialog::build()
{
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window_), "Setup");
    gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
    gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
    gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_DIALOG);
    // Matches the model's starting alpha of 0; otherwise the window would flash up fully opaque
    // before the first tick.
    gtk_widget_set_opacity(window_, 0.0);

    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
    gtk_container_set_border_width(GTK_CONTAINER(grid), 10);
    gtk_container_add(GTK_CONTAINER(window_), grid);

    // A reference and not a copy: the addresses of its fields are handed to the signal handlers
    // below.
    SetupDialogModel::Choices& choices = model_.choices;
    // The numbers after the widget are column, row, width and height. Labels stand in column 0 and
    // lists in column 1, while check boxes and the button row span both.
    gtk_grid_attach(GTK_GRID(grid), makeLabel("Resolution"), 0, 0, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), makeList(model_.resolutionLabels(), choices.resolutionIndex, &choices.resolutionIndex), 1, 0, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), makeLabel("Aspect ratio"), 0, 1, 1, 1);
    GtkWidget* aspect = makeList(model_.aspectLabels(), choices.aspectIndex, &choices.aspectIndex);
    // Keeps the short aspect list at its natural width instead of stretching it across the column.
    gtk_widget_set_halign(aspect, GTK_ALIGN_START);
    gtk_grid_attach(GTK_GRID(grid), aspect, 1, 1, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), makeLabel("Anti-aliasing"), 0, 2, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), makeList(model_.multisampleLabels(), choices.multisampleIndex, &choices.multisampleIndex), 1, 2, 1, 1);

    fullscreenCheck_ = makeCheck("_Fullscreen", choices.fullscreen, &choices.fullscreen);
    musicCheck_ = makeCheck("_Music", choices.music, &choices.music);
    gtk_grid_attach(GTK_GRID(grid), fullscreenCheck_, 0, 3, 2, 1);
    gtk_grid_attach(GTK_GRID(grid), musicCheck_, 0, 4, 2, 1);
    gtk_grid_attach(GTK_GRID(grid),
                    makeCheck("_Disable floating point render targets", choices.disableFloatTargets,
                              &choices.disableFloatTargets),
                    0, 5, 2, 1);

    GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    startButton_ = gtk_button_new_with_label("Start");
    exitButton_ = gtk_button_new_with_mnemonic("_Exit");
    gtk_box_pack_start(GTK_BOX(buttons), startButton_, FALSE, FALSE, 0);
    gtk_box_pack_end(GTK_BOX(buttons), exitButton_, FALSE, FALSE, 0);
    gtk_widget_set_margin_top(buttons, 6);
    gtk_grid_attach(GTK_GRID(grid), buttons, 0, 6, 2, 1);
    // GTK accepts a widget as the window's default only if it can be a default, so this comes
    // before the next call.
    gtk_widget_set_can_default(startButton_, TRUE);
    gtk_window_set_default(GTK_WINDOW(window_), startButton_);

    // The swapped form passes the dialog as the first argument, so the lambdas need no parameter
    // for the button.
    g_signal_connect_swapped(startButton_, "clicked", G_CALLBACK(+[](SetupDialog* self) { self->onStart(); }), this);
    g_signal_connect_swapped(exitButton_, "clicked", G_CALLBACK(+[](SetupDialog* self) { self->onExit(); }), this);
    // The close box leaves like Exit; the window itself is destroyed only after the fade-out.
    g_signal_connect(window_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                         static_cast<SetupDialog*>(self)->onExit();
                         // TRUE stops GTK from destroying the window itself, which onTick still
                         // needs for the fade.
                         return TRUE;
                     }),
                     this);
    g_signal_connect(window_, "key-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventKey* key, gpointer self) -> gboolean {
                         // Returning true ends the handling of the key, so the focused widget does
                         // not act on the same Enter again. Other keys go on to GTK for focus
                         // moves, mnemonics and lists.
                         return static_cast<SetupDialog*>(self)->onKey(key->keyval);
                     }),
                     this);
    // Comes last because it touches both buttons and two of the check boxes, which must exist by
    // then.
    refreshSensitivity();
}

// Start also stays unavailable while a list has nothing to choose from.
void SetupDialog::refreshSensitivity()
{
    // The lists and the render target check box stay usable during a fade-out. That changes
    // nothing in the result, since the model copied the choices when Start was accepted.
    const bool enabled = model_.commandsEnabled();
    gtk_widget_set_sensitive(startButton_, enabled && model_.canStart());
    gtk_widget_set_sensitive(exitButton_, enabled);
    gtk_widget_set_sensitive(fullscreenCheck_, enabled);
    gtk_widget_set_sensitive(musicCheck_, enabled);
}

void SetupDialog::onStart()
{
    // Enter can lead here while the Start button is insensitive. The model then refuses, and the
    // refresh leaves the controls as they were.
    model_.start();
    refreshSensitivity();
}

void SetupDialog::onExit()
{
    model_.exit();
    refreshSensitivity();
}

// Escape leaves. Enter starts from wherever the focus is, as the default button of a dialog
// does, except on Exit, which it presses.
bool SetupDialog::onKey(unsigned keyval)
{
    // The main Enter key, the one on the keypad and the ISO variant arrive as different key
    // values.
    const bool enter = keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter || keyval == GDK_KEY_ISO_Enter;
    if (keyval == GDK_KEY_Escape || (enter && gtk_window_get_focus(GTK_WINDOW(window_)) == exitButton_))
        onExit();
    else if (enter)
        onStart();
    else
        return false;
    return true;
}

bool SetupDialog::onTick()
{
    // Ctrl-C or SIGTERM closes the dialog at once, without a fade: the program is being ended.
    if (os::stopSignal() != 0) {
        g_main_loop_quit(loop_);
        // Returning false removes the timer, as quitting the loop alone would leave it attached.
        return false;
    }
    const bool done = model_.tick();
    // Applied after the tick, so the last step shows the clamped opacity of 0 before the loop
    // ends.
    gtk_widget_set_opacity(window_, model_.opacity());
    if (done)
        g_main_loop_quit(loop_);
    return !done;
}

SetupOutcome SetupDialog::run()
{
    // The loop has to exist before the timer can fire, because onTick quits it.
    loop_ = g_main_loop_new(nullptr, FALSE);
    // The tick that quits the loop also removes the timer, so no callback holding this dialog's
    // address is left behind after run.
    g_timeout_add(static_cast<guint>(SetupDialogModel::tickInterval.count()), +[](gpointer self) -> gboolean {
        return static_cast<SetupDialog*>(self)->onTick() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
    }, this);
    gtk_widget_show_all(window_);
    gtk_window_present(GTK_WINDOW(window_));
    g_main_loop_run(loop_);

    gtk_widget_destroy(window_);
    // Keeps the destructor from destroying the window a second time.
    window_ = nullptr;
    // Let the window really disappear before the show's own window opens.
    while (gtk_events_pending())
        gtk_main_iteration();
    // The outcome is still empty if a stop signal ended the loop before Start or Exit was chosen;
    // that counts as Exit.
    return model_.outcome().value_or(SetupOutcome::Exit);
}

}  // namespace vorna
