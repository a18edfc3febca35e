#pragma once
// A panel test's check that an EQ thumbnail draws settings recalled behind the panel's controls, for a
// family whose device keeps a current set and numbered preset sets (m_cCurrentProcObjs,
// m_acPresetProcObjs, m_abPresetUsed) and recalls by the core's call and by the unit's reply: a preset
// recalled here, one recalled at the unit and a snapshot applied each bring settings that fnLift
// changed (a band lifted 12 dB) over the reset current settings, which the thumbnail drew flat. After
// each, it draws the lifted curve rather than keep the one it held.

#include "core/DeviceSettingsBlob.h"
#include "ui/toolkit/EQButtonControl.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

template <class TSet, class TDevice>
void vExpectThumbnailDrawsRecalledSettings(TDevice& d, CEQButtonControl& cThumb, int32_t lRecallReply,
                                           const std::function<void(TSet&)>& fnLift,
                                           const std::function<void()>& fnRender)
{
    ASSERT_TRUE(cThumb.bIsVisible());
    const auto dPeak = [&]
    {
        fnRender();
        const std::vector<double>& v = cThumb.vecGetSum();
        return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
    };
    const auto vStorePreset = [&]
    {
        d.m_abPresetUsed[2] = 1;
        fnLift(d.m_acPresetProcObjs[2]);
    };
    std::unique_ptr<CDeviceSettingsBlob> pcBlob;
    struct
    {
        const char* pszName;
        std::function<void()> fnBefore, fnChange;
    } const aCases[] = {
        {"Preset recalled", vStorePreset, [&] { d.vRecallPreset(2); }},
        {"Preset recalled at the unit", vStorePreset,
         [&]
         {
             const uint8_t aucPreset[4] = {2, 0, 0, 0};
             d.vHandleDeviceMessage(lRecallReply, sizeof aucPreset, aucPreset);
         }},
        {"Snapshot applied",
         [&]
         {
             const TSet cFlat = d.m_cCurrentProcObjs;
             fnLift(d.m_cCurrentProcObjs);
             pcBlob.reset(d.pcGetSettingsBlob());
             d.m_cCurrentProcObjs = cFlat;
         },
         [&] { d.vApplySettingsBlob(pcBlob.get()); }},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        d.vResetCurrentSettings();
        QCoreApplication::processEvents();
        c.fnBefore();
        ASSERT_LT(dPeak(), 0.5);

        c.fnChange();
        QCoreApplication::processEvents();

        EXPECT_GT(dPeak(), 6.0);
    }
}
