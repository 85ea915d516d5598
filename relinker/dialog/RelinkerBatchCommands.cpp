// The "BatFile Creator" buttons: scripts that run the ADX converters over
// the list's ADX entries, written beside the list.
#include "RelinkerDialog.h"

#include "DialogFeedback.h"
#include "RelinkerIds.h"

#include "relinker/adx/AdxBatchFile.h"

#include "SortableListCtrl.h"
#include "ThemedButton.h"

namespace kelvo::relinker {

namespace {

constexpr unsigned kBatchSkin = 297;

} // namespace

void RelinkerDialog::OnAdxBatchFile(wxCommandEvent& event)
{
    const AdxConversion conversion = event.GetId() == ids::kAdx2Wav ? AdxConversion::AdxToWav
                                                                     : AdxConversion::WavToAdx;
    CommandOutcome outcome;
    {
        std::vector<wxWindow*> busy = BusyControls();
        busy.insert(busy.end(), {m_adx2wav, m_wav2adx});
        CommandControls controls(busy);
        DialogFeedback feedback(m_statusBar, m_progressHost, kBatchSkin);
        outcome = WriteAdxBatchFile(m_list, conversion, feedback);
    }
    ShowOutcome(outcome);
}

} // namespace kelvo::relinker
