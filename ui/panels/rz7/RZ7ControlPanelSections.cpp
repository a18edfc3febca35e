#include "ui/panels/rz7/RZ7ControlPanel.h"

// The controls of the EQ, DEQ, matrix, network-output, system and preset sections: their
// construction, their layout and the frames and captions of their views.

#include "ui/system/LibraryView.h"

void CRZ7ControlPanel::vCreateEQSectionControls()
{
    // The library list stands in views 1 and 37 after the strips and the EQ controls.
    for (int32_t nView : {VIEW_OUTPUTS, VIEW_MIXER})
        if (std::vector<CBaseControl*>* pvec = pvecGetViewControls(nView))
            pvec->push_back(m_pcLibraryView);
}

void CRZ7ControlPanel::vCreateSectionControls() {}

void CRZ7ControlPanel::vCreateSystemAndPresetControls() {}

void CRZ7ControlPanel::vLayoutChannelSelection(int32_t, int32_t) {}

void CRZ7ControlPanel::vLayoutOutputEQGain(uint32_t, int32_t, int32_t) {}

void CRZ7ControlPanel::vLayoutSectionViews(int32_t, int32_t) {}

void CRZ7ControlPanel::vDrawSectionFrames(IGraphicsContext&, const CXPRect&) {}

void CRZ7ControlPanel::vShowSectionView(int32_t) {}
