// Every view of the RZ8 panel rendered at both sample rates the family runs at, for a person to look
// at (the gallery folder): the graphs draw at the device's rate.

#include "RZ8PanelTestSupport.h"

#include <string>

using namespace rz8panel;

TEST_F(RZ8PanelTest, GalleryOfEveryViewAtBothSampleRates)
{
    // The mixer views are the mixer models' own: the other models show their device view instead.
    CRZ8Device* const pcUnit = m_pcDevice;
    CRZ8Device* const pcMixer = pcAdd(RZ8_MODEL_GF35);
    for (uint32_t ulRate : {48000u, 96000u})
    {
        for (CRZ8Device* pc : {pcUnit, pcMixer})
        {
            m_pcDevice = pc;
            vResize(1280, 800);
            m_pcDevice->m_cDeviceInfo.m_ulSampleRate = ulRate;
            panel().vSetSampleRate(ulRate);
        }
        QCoreApplication::processEvents();
        for (int32_t nView : CRZ8ControlPanel::aGetViewNumbers())
        {
            const bool bMixerView =
                nView == CRZ8ControlPanel::VIEW_MIXER || nView == CRZ8ControlPanel::VIEW_MIXER_SYSTEM;
            m_pcDevice = bMixerView ? pcMixer : pcUnit;
            // The output view shows its strip only for an output being edited.
            if (nView == CRZ8ControlPanel::VIEW_OUTPUT_PROC)
                panel().vSelectChannel(CRZ8ControlPanel::MAX_INPUTS);
            panel().vSetView(nView);
            QCoreApplication::processEvents();
            ASSERT_EQ(panel().nGetCurrentView(), nView);
            const QImage cImage = cRender();
            ASSERT_FALSE(cImage.isNull()) << nView;
            EXPECT_EQ(cImage.width(), 1280);
            vSaveToGallery(
                ("rz8_view_" + std::to_string(nView) + "_" + std::to_string(ulRate / 1000) + "k").c_str(),
                cImage);
        }
    }
    m_pcDevice = pcUnit;
}
