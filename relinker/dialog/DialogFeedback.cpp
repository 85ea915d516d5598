/*
 * Passes a command's progress to the status bar and to an optional bar that lives as long as this
 * object. Commands call it for each row, so repeated percentages are dropped and Pump lets the
 * window handle its events.
 */
#include "DialogFeedback.h"

#include "RelinkerIds.h"

#include "DisplayText.h"
#include "MessagePump.h"

#include <wx/statusbr.h>

#include <algorithm>

namespace kelvo::relinker {

DialogFeedback::DialogFeedback(wxStatusBar* statusBar, wxWindow* progressHost, unsigned skinId)
    : m_statusBar(statusBar)
{
    if (skinId != 0)
        m_skin.LoadFromResource(skinId);
    if (progressHost)
        m_bar = std::make_unique<CPaneProgressBar>(progressHost, 100, m_skin.IsEmpty() ? nullptr : &m_skin.GetBitmap());
}

DialogFeedback::~DialogFeedback()
{
    // The bar goes first, while the skin bitmap it may have been given still exists.
    m_bar.reset();
    if (m_statusBar)
        m_statusBar->SetStatusText("0%", ids::kPanePercent);
}

void DialogFeedback::SetStatusText(int pane, const std::string& text)
{
    if (m_statusBar && pane >= 0 && pane < m_statusBar->GetFieldsCount())
        m_statusBar->SetStatusText(ToDisplayText(text), pane);
}

void DialogFeedback::SetPercent(int percent)
{
    // Clamping precedes the comparison, so 150 after 100 changes nothing. m_percent starts at -1,
    // which lets a first 0 through.
    percent = std::clamp(percent, 0, 100);
    // Rows come by the million; the screen only needs each new percentage.
    if (percent == m_percent)
        return;
    m_percent = percent;
    if (m_statusBar)
        m_statusBar->SetStatusText(wxString::Format("%d%%", percent), ids::kPanePercent);
    if (m_bar)
        m_bar->SetPos(percent, true);
}

void DialogFeedback::Pump()
{
    PumpMessages();
}

} // namespace kelvo::relinker
