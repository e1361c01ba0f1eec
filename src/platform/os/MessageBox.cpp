#include "platform/os/MessageBox.h"

#include "platform/os/Display.h"

#ifndef __EMSCRIPTEN__
#include <gtk/gtk.h>
#endif

#include <cstdio>
#include <string>

namespace vorna::os {

namespace {

MessageBoxMode currentMode = MessageBoxMode::Automatic;

#ifndef __EMSCRIPTEN__
bool gtkReady()
{
    // gtk_init_check may be called again after it has succeeded; after a failure the display
    // does not come back, so the answer is kept.
    static const bool ready = displayConfigured() && gtk_init_check(nullptr, nullptr);
    return ready;
}
#endif

}  // namespace

void setMessageBoxMode(MessageBoxMode mode) { currentMode = mode; }

MessageBoxMode messageBoxMode() { return currentMode; }

void showMessageBox(std::string_view text, std::string_view caption)
{
    const std::string textCopy(text);
    const std::string captionCopy(caption);
    if (captionCopy.empty())
        std::fprintf(stderr, "%s\n", textCopy.c_str());
    else
        std::fprintf(stderr, "%s: %s\n", captionCopy.c_str(), textCopy.c_str());
    std::fflush(stderr);

#ifdef __EMSCRIPTEN__
    // A page has no modal boxes worth blocking the show for: the console line is the message.
    (void)currentMode;
#else
    if (currentMode == MessageBoxMode::Console || !gtkReady())
        return;
    GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, GTK_BUTTONS_OK, "%s",
                                            textCopy.c_str());
    gtk_window_set_title(GTK_WINDOW(box), captionCopy.c_str());
    gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    while (gtk_events_pending())
        gtk_main_iteration();
#endif
}

}  // namespace vorna::os
