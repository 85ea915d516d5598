// Kelvo's entry point: one main window for the whole run of the program.
#include "MainWindow.h"

#include "ResourceFile.h"
#include "UserFolders.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>

#include <chrono>

// Long loops call this many times a second; the window only needs a turn of
// its event loop every few tens of milliseconds to stay alive.
extern "C" int KelvoHostPumpMessages(void)
{
    using Clock = std::chrono::steady_clock;
    static Clock::time_point last;
    const Clock::time_point now = Clock::now();
    if (now - last < std::chrono::milliseconds(25))
        return 1;
    last = now;
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->YieldFor(wxEVT_CATEGORY_ALL);
    return 1;
}

class KelvoApp : public wxApp {
public:
    bool OnInit() override
    {
        wxInitAllImageHandlers();
        MainWindowOptions options;
        options.programFolder = CResourceFile::GetProgramFolder() + "/";
        options.pluginFolder = options.programFolder + "Kelvo-Plugins/";
        options.quickLaunchFolder = options.programFolder + "Quick-Launch/";
        options.logFolder = UserDataFolder();
        auto* window = new MainWindow(options);
        window->Show();
        return true;
    }
};

wxIMPLEMENT_APP(KelvoApp);
