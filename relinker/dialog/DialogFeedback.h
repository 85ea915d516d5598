// How a running command reports in the dialog: texts in the status-bar
// panes, the percentage in pane 3 and the bar over the progress strip.
#pragma once

#include "relinker/list/RelinkerList.h"

#include "DibImage.h"
#include "PaneProgressBar.h"

#include <memory>

class wxStatusBar;
class wxWindow;

namespace kelvo::relinker {

class DialogFeedback : public RelinkerFeedback {
public:
    // The bar lies over progressHost, drawn from the skin bitmap skinId, for
    // as long as this object lives (no bar without a host; skin 0 is the
    // built-in one); the percentage pane shows "0%" after it.
    DialogFeedback(wxStatusBar* statusBar, wxWindow* progressHost, unsigned skinId);
    ~DialogFeedback() override;

    void SetStatusText(int pane, const std::string& text) override;
    void SetPercent(int percent) override;
    void Pump() override;

private:
    wxStatusBar* m_statusBar;
    CDibImage m_skin;
    std::unique_ptr<CPaneProgressBar> m_bar;
    int m_percent = -1;
};

} // namespace kelvo::relinker
