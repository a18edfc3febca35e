/*
 * Draws the current entry of a combo box that chooses a device. Each draw reads the box's
 * parameter: a text value is printed as it is, while a device number prints the list entry at
 * nIndex. If that device's remote file is not empty, a round marker appears at the right end,
 * joined by a padlock when the lock code is non-zero.
 */
#include "ui/system/RemoteDeviceComboBoxControl.h"

#include "core/Core.h"
#include "core/Device.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "model/RemoteFile.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <numbers>

namespace
{
// The value of a box with no device chosen.
constexpr uint32_t NO_DEVICE = 0xFFFFFFFF;
} // namespace

CRemoteDeviceComboBoxControl::CRemoteDeviceComboBoxControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                                           const ParamRef& cRef, uint32_t ulColour,
                                                           uint32_t ulStyle)
    : CComboBoxControl(pPanel, cRect, cRef, ulColour, ulStyle)
{
}

CRemoteDeviceComboBoxControl::~CRemoteDeviceComboBoxControl() = default;

CXPString CRemoteDeviceComboBoxControl::strGetClassName()
{
    return CXPString("CRemoteDeviceComboBoxControl");
}

void CRemoteDeviceComboBoxControl::vDrawValueText(IGraphicsContext& cContext, int32_t nIndex,
                                                  const CXPRect& r, CXPColour cColour)
{
    const CParamValue cValue = cReadValue(m_cParamRef);
    const float fScale = m_pcPanel ? m_pcPanel->fGetScale() : 1.0f;
    // The product is truncated: size 11 at scale 1.5 gives 16.
    const int32_t nFontSize = static_cast<int32_t>(fScale * static_cast<float>(m_nFontSize));
    cContext.vSaveGState();
    if (cValue.ulValueType == PVT_TEXT)
    {
        vDrawText(cContext, r, CXPString("Oxygen"), nFontSize, cValue.strValue, 161, cColour);
    }
    else if (cValue.ulValueType == PVT_INTEGER && cValue.ulValue != NO_DEVICE && nIndex >= 0 &&
             nIndex < static_cast<int32_t>(m_vecItems.size()))
    {
        const int32_t h = r.bottom - r.top;
        const int32_t m = 2;
        // m_vecValues is read at an index checked against m_vecItems, so the two lists must keep
        // the same length and order.
        CDevice* pDevice = g_pCore ? g_pCore->pcGetDevice(m_vecValues[static_cast<size_t>(nIndex)]) : nullptr;
        const CRemoteFile* pFile = pDevice ? pDevice->pcGetRemoteFile() : nullptr;
        if (pFile && !pFile->bIsEmpty())
        {
            const CGfxColour cMark = cColour.cGetOpaqueDeviceRGB();
            cContext.vSetFillColour(cMark);
            cContext.vBeginPath();
            // In a row 20 high with r.right at 200, the marker spans x 182 to 198.
            cContext.vAddEllipseInRect(
                cGfxRect(CXPRect{r.right - h + m, r.top + m, r.right - m, r.bottom - m}));
            cContext.vFillPath(EFillRule::NonZero);
            if (pFile->m_cInfo.m_lLockCode != 0)
            {
                // The padlock: the lower half of the square left of the marker, and a shackle
                // rising from the middle of its top edge.
                const int32_t nHalf = (h - 4) / 2;
                // In the same row nHalf is 8, so the body spans x 162 to 178 and lies 10 to 18
                // below the top. The arc's radius of 8 reaches up to 2 below the top, level with
                // the marker.
                const CXPRect rBody{r.right - 2 * h + m, r.top + m + nHalf, r.right - h - m,
                                    r.top + m + 2 * nHalf};
                cContext.vFillRect(cGfxRect(rBody));
                cContext.vSetStrokeColour(cMark);
                cContext.vSetLineWidth(1.0);
                cContext.vSetLineCap(ELineCap::Round);
                cContext.vBeginPath();
                cContext.vAddArc(rBody.left + (rBody.right - rBody.left) / 2.0, rBody.top, nHalf,
                                 -std::numbers::pi, 0.0, true);
                cContext.vStrokePath();
            }
        }
        // Two squares of side h stay free whether or not a marker is drawn, so the name's limit
        // does not shift; in that row it is 160.
        vDrawText(cContext, CXPRect{r.left, r.top, r.right - 2 * h, r.bottom}, CXPString("Oxygen"), nFontSize,
                  m_vecItems[static_cast<size_t>(nIndex)], 161, cColour);
    }
    cContext.vRestoreGState();
}
