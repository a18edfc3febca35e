#pragma once
// What a panel test in a network namespace checks once the unit has changed: the device reads the
// unit again (a fetch, as going online does) while its panel is shown, and the hosting view repaints
// where the new values are drawn. Shared by the families' panel end-to-end tests.

#include "../QtTestSupport.h"
#include "core/Device.h"
#include "foundation/XPRect.h"
#include "platform/PanelHostView.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

// The rectangles overlap.
inline bool bPanelRectsMeet(const CXPRect& a, const CXPRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The device read again; true once fnRead holds and every rectangle of vecRects was repainted whole
// (a full repaint of the view meeting it) within the time.
inline bool bReadAgainAndRepainted(CDevice& d, CPanelHostView& cView, const std::vector<CXPRect>& vecRects,
                                   const std::function<bool()>& fnRead, std::chrono::milliseconds timeout)
{
    cView.cTakePaintLog();
    {
        std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
        d.vSyncSettings(0);
    }
    std::vector<CXPRect> vecPainted;
    const auto bRepainted = [&](const CXPRect& r)
    {
        for (const CXPRect& p : vecPainted)
            if (bPanelRectsMeet(p, r))
                return true;
        return false;
    };
    return bPumpUntil(
        [&]
        {
            const CPanelHostView::CPaintLog l = cView.cTakePaintLog();
            vecPainted.insert(vecPainted.end(), l.vecFull.begin(), l.vecFull.end());
            if (!fnRead())
                return false;
            for (const CXPRect& r : vecRects)
                if (!bRepainted(r))
                    return false;
            return true;
        },
        timeout);
}
