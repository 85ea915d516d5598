// A main window on scratch folders, shown as the program shows it at start
// but without the splash and the closing animation.
#pragma once

#include "MainWindow.h"

#include "ScratchFolder.h"
#include "UiTestSupport.h"

namespace windowtest {

inline MainWindow* OpenShownMainWindow(const kit::ScratchFolder& plugins, const kit::ScratchFolder& start,
                                       const kit::ScratchFolder& programs)
{
    MainWindowOptions options;
    options.pluginFolder = plugins.Path();
    options.logFolder = start.Path() + "data/kelvo/"; // made on the first write
    options.quickLaunchFolder = programs.Path();
    options.programFolder = start.Path();
    options.profilePath = start.File("profile.ini");
    options.showSplash = false;
    options.animateClose = false;
    auto* window = new MainWindow(options);
    window->Show();
    uitest::PumpUntil([window] { return window->IsShownOnScreen(); });
    return window;
}

} // namespace windowtest
