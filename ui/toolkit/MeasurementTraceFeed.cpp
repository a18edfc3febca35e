/*
 * Stores a measurement trace in the graph, then uses the first active stream's slot to decide
 * whether to post a redraw of the graph's rectangle.
 */
#include "ui/toolkit/MeasurementTraceFeed.h"

#include "core/MeasurementStreams.h"
#include "foundation/PlatformServices.h"
#include "foundation/PointerWord.h"
#include "foundation/XPRect.h"
#include "ui/toolkit/BaseControlPanel.h"
#include "ui/toolkit/PEQControl.h"

void vFeedMeasurementTrace(CBaseControlPanel& cPanel, CPEQControl* pcGraph, const MeasurementTrace& vecPoints,
                           uint32_t ulSlot, int32_t lGainOffset)
{
    if (!pcGraph)
        return;
    pcGraph->vUpdateRTATrace(vecPoints, ulSlot, lGainOffset);
    IMeasurementStreams* pStreams = pcGetMeasurementStreams();
    const int32_t nFirst = pStreams ? pStreams->nGetFirstActiveStream() : -1;
    // While stream 0 is the first active one, a trace for slot 2 is stored but posts nothing. The
    // rectangle travels as a heap copy that is not freed here.
    if (nFirst == -1 || nFirst == static_cast<int32_t>(ulSlot))
        PostUIMessage(cPanel.m_pcCore, UIMSG_REDRAW_PANEL_RECT, ullPointer(&cPanel),
                      ullPointer(new CXPRect(pcGraph->m_cRect)));
}
