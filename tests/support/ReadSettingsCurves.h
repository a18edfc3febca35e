#pragma once
// A panel test's check that a graph draws what a read from the unit brought (going online in get
// mode, a resync) while the device's panel was built but shown in no window: the core hands each
// value it applies to the open panels only, so the panel's controls saw none of them. Once the read
// has ended, the graph draws the unit's settings rather than keep the curves it held.
//
// fnReport reports the unit's values as the read's replies do (vReportLiftedBand for an EQ band);
// fnDepth renders the panel and answers the largest boost or cut the graph draws, flat before. An EQ
// thumbnail has its own form (vExpectThumbnailDrawsReadBand).

#include "core/Core.h"
#include "core/Device.h"
#include "core/ExecuteFlags.h"
#include "core/ParamValue.h"
#include "model/FilterObj.h"
#include "ui/toolkit/EQButtonControl.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

// The largest boost or cut of a graph's summed response (dB).
inline double dLargestBoostOrCut(const std::vector<double>& vecSum)
{
    double d = 0.0;
    for (double v : vecSum)
        d = std::max(d, std::abs(v));
    return d;
}

inline void vExpectGraphDrawsReadSettings(CDevice& d, const std::function<void()>& fnReport,
                                          const std::function<double()>& fnDepth)
{
    QCoreApplication::processEvents();
    ASSERT_LT(fnDepth(), 0.5);
    // A read of two replies: the first brings the values, the second ends it.
    d.m_bBulkLoad = true;
    d.m_ulLoadExpected = 2;
    d.m_ulLoadReceived = 0;
    fnReport();
    d.vIncrementLoadProgress();
    d.vIncrementLoadProgress();
    ASSERT_FALSE(d.m_bBulkLoad);
    QCoreApplication::processEvents();

    EXPECT_GT(fnDepth(), 6.0);
}

// The unit's EQ band at cGainRef (object 3, method 1) switched in and lifted 12 dB, reported to the
// core as a read reports each value.
inline void vReportLiftedBand(CCore& cCore, CDevice& d, const ParamRef& cGainRef)
{
    CParamValue cIn(cGainRef);
    cIn.m_cParamRef.ulMthd = CFilterObj::BYPASS;
    cIn.ulValueType = PVT_ONOFF;
    cIn.ulValue = 0;
    CParamValue cGain(cGainRef);
    cGain.ulValueType = PVT_LEVEL;
    cGain.lValue = 1200;
    for (const CParamValue& v : {cIn, cGain})
        cCore.ulExecuteReportedValue(d, v, nullptr, EXECUTE_DEVICE_REPORT);
    ASSERT_EQ(d.cGetParameter(cGainRef).lValue, 1200) << "the device did not take the band";
}

// The check for an EQ thumbnail that draws the unit's band at cGainRef; fnRender paints the panel.
inline void vExpectThumbnailDrawsReadBand(CCore& cCore, CDevice& d, const CEQButtonControl& cThumb,
                                          const ParamRef& cGainRef, const std::function<void()>& fnRender)
{
    vExpectGraphDrawsReadSettings(
        d, [&] { vReportLiftedBand(cCore, d, cGainRef); },
        [&]
        {
            fnRender();
            return dLargestBoostOrCut(cThumb.vecGetSum());
        });
}
