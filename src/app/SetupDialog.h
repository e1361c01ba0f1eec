#pragma once

#include "app/SetupDialogModel.h"

// The modal "Setup" window in GTK 3: three lists, three check boxes, Start and Exit, fading in
// when it opens and out when it is left. All decisions live in the SetupDialogModel; this class
// only shows the model's state and forwards what the user does.

typedef struct _GtkWidget GtkWidget;
typedef struct _GMainLoop GMainLoop;

namespace vorna {

class SetupDialog {
public:
    // GTK must be initialised (gtk_init_check) before the dialog is built.
    explicit SetupDialog(SetupDialogModel& model);
    ~SetupDialog();
    SetupDialog(const SetupDialog&) = delete;
    SetupDialog& operator=(const SetupDialog&) = delete;

    // Shows the dialog and returns once its fade-out has finished. The model then holds the
    // outcome and, after Start, the settings. A stop signal (os::StopSignals, caught by the
    // caller) closes it at once as Exit.
    SetupOutcome run();

private:
    void build();
    void refreshSensitivity();
    void onStart();
    void onExit();
    bool onKey(unsigned keyval);
    bool onTick();

    SetupDialogModel& model_;
    GtkWidget* window_ = nullptr;
    GtkWidget* startButton_ = nullptr;
    GtkWidget* exitButton_ = nullptr;
    GtkWidget* fullscreenCheck_ = nullptr;
    GtkWidget* musicCheck_ = nullptr;
    GMainLoop* loop_ = nullptr;
};

}  // namespace vorna
