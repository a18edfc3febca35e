/*
 * Shows the sources of the failover channels side by side, one column per channel and one box per
 * slot, and opens a channel when its column is pressed. Kinds and numbers are read through
 * cReadValue, while the active slot and the availability of a source come straight from the device
 * object. vDraw combines them for each box, using the geometry of cGetColumnRect and
 * cGetSourceBoxRect. A press changes no source: it sends the device a command naming the channel.
 */
#include "ui/panels/rz8/RZ8FailoverMonitorView.h"

#include "core/Core.h"
#include "devices/rz8/RZ8Device.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "ui/panels/rz8/RZ8SourceKindPalette.h"
#include "ui/toolkit/BaseControlPanel.h"
#include "ui/toolkit/ImageControl.h"

namespace
{
CXPRect cMonitorInset(const CXPRect& r, int32_t n)
{
    return CXPRect{r.left + n, r.top + n, r.right - n, r.bottom - n};
}
} // namespace

CRZ8FailoverMonitorView::CRZ8FailoverMonitorView(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                                 const ParamRef& cRef, CRZ8Device* pDevice, uint32_t ulStyle)
    : CBaseControl(pPanel, cRect, cRef, ulStyle), m_pcDevice(pDevice),
      m_pcWarningImage(std::make_unique<CXPImage>("WarningIconSVG"))
{
    // The image has to exist by now, since its size is read here and the control gets a raw
    // pointer to it. This first rectangle is replaced by vSetRect before the icon is drawn.
    const CXPRect rIcon{0, 0, m_pcWarningImage->nGetWidth() / 6, m_pcWarningImage->nGetHeight() / 6};
    m_pcWarningControl = std::make_unique<CImageControl>(pPanel, rIcon, cRef, m_pcWarningImage.get(), 0);
}

CRZ8FailoverMonitorView::~CRZ8FailoverMonitorView()
{
    // The image control points at the image: it goes first.
    m_pcWarningControl.reset();
    m_pcWarningImage.reset();
}

CXPString CRZ8FailoverMonitorView::strGetClassName()
{
    return CXPString("CRZ8FailoverMonitorView");
}

float CRZ8FailoverMonitorView::fScale() const
{
    return m_pcPanel ? m_pcPanel->fGetScale() : 1.0f;
}

int32_t CRZ8FailoverMonitorView::nGetSourceKind(int32_t c, int32_t k)
{
    return static_cast<int32_t>(
        cReadValue(ParamRef{m_cParamRef.ulDeviceId, m_cParamRef.ulChIdx, c, 66, k, 0}).ulValue);
}

int32_t CRZ8FailoverMonitorView::nGetSourceNumber(int32_t c, int32_t k)
{
    return static_cast<int32_t>(
        cReadValue(ParamRef{m_cParamRef.ulDeviceId, m_cParamRef.ulChIdx, c, 67, k, 0}).ulValue);
}

// Kind 2 with stored number 4 gives "AES5". A kind outside 1 to 3 gives an empty label. The sum is
// done in 64 bits so that the largest int32_t cannot overflow.
std::string CRZ8FailoverMonitorView::strGetSourceLabel(int32_t c, int32_t k)
{
    const char* pchPrefix = nullptr;
    switch (nGetSourceKind(c, k))
    {
    case 1:
        pchPrefix = "ANA";
        break;
    case 2:
        pchPrefix = "AES";
        break;
    case 3:
        pchPrefix = "NET";
        break;
    default:
        return std::string();
    }
    return pchPrefix + std::to_string(static_cast<int64_t>(nGetSourceNumber(c, k)) + 1);
}

// Without a device, or for a channel beyond the device's list, no slot counts as active, so the
// index is checked before it is used.
bool CRZ8FailoverMonitorView::bIsActiveSlot(int32_t c, int32_t k) const
{
    if (!m_pcDevice || c < 0 || static_cast<size_t>(c) >= m_pcDevice->m_ucActiveFailoverSource.size())
        return false;
    return m_pcDevice->m_ucActiveFailoverSource[static_cast<size_t>(c)] == k;
}

// Reads the device's current channel data rather than going through cReadValue. Missing data
// counts as available, so the warning needs a known source whose enabled state is something other
// than 1.
bool CRZ8FailoverMonitorView::bIsSourceUnavailable(int32_t c, int32_t k) const
{
    if (!m_pcDevice || c < 0 || k < 0 || k >= SLOTS)
        return false;
    const auto& acFailovers = m_pcDevice->m_cCurrentChannels.m_acFailovers;
    if (static_cast<size_t>(c) >= acFailovers.size())
        return false;
    const CFailoverSourceSelectObj& cSource =
        acFailovers[static_cast<size_t>(c)].m_acSources[static_cast<size_t>(k)];
    // Only network and AES inputs report their availability.
    if (cSource.m_ucSourceType != 2 && cSource.m_ucSourceType != 3)
        return false;
    return m_pcDevice->ulGetIOEnabled(cSource.m_ucSourceType, static_cast<uint32_t>(cSource.m_lSource)) != 1;
}

CXPRect CRZ8FailoverMonitorView::cGetColumnRect(int32_t c) const
{
    const int32_t w = (m_cRect.right - m_cRect.left) / COLUMNS;
    return CXPRect{m_cRect.left + w * c, m_cRect.top + static_cast<int32_t>(10 * fScale()),
                   m_cRect.left + w * (c + 1), m_cRect.bottom};
}

// The box side is the smaller of a sixth of the column's height and a quarter of its width. A
// column 80 wide and 186 high gives 20; its inset is 178 high, so each slot gets 59 and the boxes
// end 54, 113 and 172 below the inset's top, before the final inset of 1.
CXPRect CRZ8FailoverMonitorView::cGetSourceBoxRect(int32_t c, int32_t k) const
{
    const CXPRect rColumn = cGetColumnRect(c);
    const int32_t u = std::min((rColumn.bottom - rColumn.top) / 6, (rColumn.right - rColumn.left) / 4);
    const CXPRect rInset = cMonitorInset(rColumn, 4);
    const int32_t H = rInset.bottom - rInset.top;
    const int32_t cx = rInset.left + (rInset.right - rInset.left) / 2;
    const int32_t nBottom = rInset.top + (k + 1) * (H / 3) - 5;
    return cMonitorInset(cNormalised(CXPRect{cx - u / 2, nBottom - u, cx + u / 2, nBottom}), 1);
}

// ---------------------------------------------------------------- drawing

void CRZ8FailoverMonitorView::vDraw(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    if (!bIsVisible())
        return;
    const float s = fScale();
    const CXPColour cWhite(RZ8_CELL_WHITE);
    const int32_t nHeaderSize = static_cast<int32_t>(9 * s);
    const int32_t nLabelSize = static_cast<int32_t>(8 * s);
    const int32_t nHeaderHeight = static_cast<int32_t>(10 * s);
    const int32_t nLabelWidth = static_cast<int32_t>(10 * s);
    const int32_t nLabelHeight = static_cast<int32_t>(15 * s);

    cContext.vSaveGState();
    vFillRoundedRectRGBA(cContext, m_cRect, 2, 0.1f, 0.1f, 0.1f, 0.5f);
    vStrokeRoundedRectColour(cContext, m_cRect, 2, 1, cWhite);
    for (int32_t c = 0; c < COLUMNS; ++c)
    {
        const CXPRect rInset = cMonitorInset(cGetColumnRect(c), 4);
        vStrokeRoundedRectColour(cContext, rInset, 2, 1, cWhite);
        // The column top is already lowered by the scaled header height, so the number fits above
        // the frame: at scale 1 it runs from 4 to 14 pixels below the view's top.
        vDrawText(cContext, CXPRect{rInset.left, rInset.top - nHeaderHeight, rInset.right, rInset.top},
                  CXPString("Oxygen"), nHeaderSize, CXPString(std::to_string(c + 1)), 34, cWhite);
        for (int32_t k = 0; k < SLOTS; ++k)
        {
            const CXPRect rBox = cGetSourceBoxRect(c, k);
            vStrokeRoundedRectColour(cContext, rBox, 2, 1,
                                     CXPColour(ulRZ8SourceKindColour(nGetSourceKind(c, k))));
            // The active mark wins over the warning: an active slot is filled white even if its
            // source is unavailable.
            if (bIsActiveSlot(c, k))
            {
                vFillRoundedRectColour(cContext, cMonitorInset(rBox, 1), 2, cWhite);
            }
            else if (bIsSourceUnavailable(c, k))
            {
                // One image control serves all boxes, so it must be moved to this box right before
                // it is drawn.
                m_pcWarningControl->vSetRect(rBox);
                m_pcWarningControl->vDraw(cContext, rDirty);
            }
            vDrawText(
                cContext,
                CXPRect{rBox.left - nLabelWidth, rBox.top - nLabelHeight, rBox.right + nLabelWidth, rBox.top},
                CXPString("Oxygen"), nLabelSize, CXPString(strGetSourceLabel(c, k)), 34, cWhite);
        }
    }
    cContext.vRestoreGState();
}

// ---------------------------------------------------------------- events

void CRZ8FailoverMonitorView::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t, std::vector<CXPRect>&,
                                       int32_t)
{
    if (nType == MOUSE_LEFT_UP)
    {
        if (m_pcPanel && m_pcPanel->m_pcCaptureControl == this)
            m_pcPanel->m_pcCaptureControl = nullptr;
        return;
    }
    if (nType != MOUSE_LEFT_DOWN)
        return;
    // Taken before the column is looked up, so a press that hits no column still holds the capture
    // until the release above returns it.
    if (m_pcPanel)
        m_pcPanel->m_pcCaptureControl = this;
    // A count of 0 must return here because n is the divisor below. A nonzero count also proves
    // that m_pcDevice is set, which the command further down relies on.
    const uint32_t n = m_pcDevice ? m_pcDevice->ulGetNumFailoverSources() : 0;
    if (n == 0)
        return;
    // With a width of 400 and 8 channels each column is 50 wide, so a press 130 pixels from the
    // left finds c = 2, the channel labelled 3.
    const int32_t w = (m_cRect.right - m_cRect.left) / static_cast<int32_t>(n);
    for (int32_t c = 0; c < static_cast<int32_t>(n); ++c)
    {
        // The strip of channel numbers above the boxes is left out (10 pixels, not scaled).
        const CXPRect rColumn{m_cRect.left + w * c, m_cRect.top + 10, m_cRect.left + w * (c + 1),
                              m_cRect.bottom};
        if (!bRectContains(rColumn, cPoint))
            continue;
        const ParamRef rOpen{m_cParamRef.ulDeviceId, -1, 0, METHOD_OPEN_CHANNEL, c, 0};
        // The undo object is created before the command runs. Without a panel there is no undo
        // entry, but the channel is still opened.
        if (m_pcPanel)
            vAddUndoRedoObject(m_pcPanel->pcCreateUndoObject(rOpen));
        // Straight to the device: through the core the command would be dropped when the Failover
        // view last showed this channel, since the device then reports it as set already.
        m_pcDevice->ulExecuteCommand(cMakeValue(rOpen, PVT_ONOFF, 1), EXECUTE_USER_CHANGE);
        return;
    }
}

// The whole view is returned because one rectangle covers all columns; an empty value or a hidden
// view asks for no repaint.
CXPRect CRZ8FailoverMonitorView::cOnParamChanged(const CParamValue& cValue)
{
    return cValue.ulValueType != PVT_EMPTY && bIsVisible() ? m_cRect : CXPRect{};
}

CXPRect CRZ8FailoverMonitorView::cOnMouseLeave()
{
    m_bHover = 0;
    return m_cRect;
}

bool CRZ8FailoverMonitorView::bIsParamRef(const CParamValue& cValue)
{
    return CBaseControl::bIsParamRef(cValue);
}
