/*
 * Draws one system group as a box in the system view and turns mouse, rename and menu input into
 * values sent for that group. The constructor registers with the group, and the filters of its
 * bands arrive through vAddEQCurve; vSetRect sizes the curves and the sum array to the box width.
 * vDraw copies band values and name under the core's lock, then vDrawThumbnail recalculates dirty
 * curves from the copies and adds them up. An index means the same band in m_vecCurves and in the
 * copies. A changed band value shows only after vInvalidateEQCurves has set the flags.
 */
#include "ui/system/GroupObjectControl.h"

#include "core/Core.h"
#include "core/CoreMethods.h"
#include "foundation/PlatformServices.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "model/EQCurveData.h"
#include "model/EQResponse.h"
#include "model/FilterDynObj.h"
#include "model/SystemGroup.h"
#include "ui/system/SystemView.h"
#include "ui/system/SystemViewRules.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <mutex>

namespace
{
// The system group the object stands for, looked up through its panel's core (null when gone).
CSystemGroup* pcGroupOfObject(CBaseControlPanel* pPanel, int32_t lGroupId)
{
    return pPanel && pPanel->m_pcCore ? pPanel->m_pcCore->pcGetSystemGroup(lGroupId) : nullptr;
}
} // namespace

CGroupObjectControl::CGroupObjectControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                         const ParamRef& cRef, CXPImage* pIcon, uint32_t ulColour,
                                         uint32_t ulStyle)
    : CMoveableObjectControl(pPanel, cRect, cRef, pIcon, ulColour, ulStyle)
{
    // The starting name must not be empty: vDraw reads the group's own name only while m_strName
    // holds some text.
    m_strName = "Group Object";
    m_ulType = SYSVIEW_OBJECT_GROUP;
    CXPImage* pWarning = pcAcquireImage("WarningIconSVG");
    // The icon starts with an empty rectangle and stays out of m_vecChildren; vDraw places it when
    // the warning is due, and the destructor deletes it.
    m_pcWarningIcon = new CImageControl(pPanel, CXPRect{}, ParamRef{-3, 0, 500, 0, 0, 0}, pWarning, 0);
    // The mute icon and both value boxes are children, in that order.
    CImageControl* pMute = nullptr;
    vCreateValueChildren(ParamRef{PARAMREF_SYSTEM_GROUP, nGetGroupId(), 0, 0, 0, 0},
                         ParamRef{PARAMREF_SYSTEM_GROUP, nGetGroupId(), 2, 0, 0, 0}, pMute, m_pcGainText,
                         m_pcDelayText);
    m_pcMuteIcon = pMute;
    m_vecChildren = {m_pcMuteIcon, m_pcGainText, m_pcDelayText};
    // The group gives the object the curves of its bands.
    if (CSystemGroup* pcGroup = pcGroupOfObject(pPanel, nGetGroupId()))
        pcGroup->vSetObjectControl(this);
}

CGroupObjectControl::~CGroupObjectControl()
{
    // The group forgets this object before the curves are deleted. A group that is already gone is
    // skipped.
    if (CSystemGroup* pcGroup = pcGroupOfObject(m_pcPanel, nGetGroupId()))
        pcGroup->vForgetObjectControl(this);
    delete m_pcWarningIcon;
    for (CEQCurveData* p : m_vecCurves)
        delete p;
    vReleaseImage("WarningIconSVG");
    vReleaseImage("Mute_Icon");
}

void CGroupObjectControl::vAddEQCurve(CFilterDynObj* pFilter)
{
    auto* p = new CEQCurveData;
    p->m_pcProcObj = pFilter;
    // Kept at zero or more because the cast to unsigned would turn a negative width into a huge
    // point count.
    const int32_t w = std::max(0, m_cRect.right - m_cRect.left);
    p->vAllocatePoints(static_cast<uint32_t>(w));
    p->m_bDirty = 1;
    m_vecCurves.push_back(p);
}

// Only sets flags; the recalculation waits for the next vDrawThumbnail, and no redraw is requested
// here.
void CGroupObjectControl::vInvalidateEQCurves()
{
    for (CEQCurveData* p : m_vecCurves)
        p->m_bDirty = 1;
}

// At a height of 80 the name runs from 80/8 = 10 to 10 + 80/3 = 36 below the top edge; both
// divisions truncate.
CXPRect CGroupObjectControl::cGetNameRect() const
{
    const CXPRect& r = m_cRect;
    const int32_t h = r.bottom - r.top;
    return CXPRect{r.left + 5, r.top + h / 8, r.right, r.top + h / 8 + h / 3};
}

// Starts where cGetNameRect ends, built from the same truncated terms so that no gap appears: at
// height 80 it runs from 36 to 77.
CXPRect CGroupObjectControl::cGetEQRect() const
{
    const CXPRect& r = m_cRect;
    const int32_t h = r.bottom - r.top;
    return CXPRect{r.left + 3, r.top + h / 8 + h / 3, r.right - 3, r.bottom - 3};
}

void CGroupObjectControl::vSetRect(const CXPRect& cRect)
{
    const CXPRect R = cNormalised(cRect);
    const int32_t w = R.right - R.left;
    const int32_t h = R.bottom - R.top;
    // m_nColumns starts at -1, so the first call allocates even for a width of 0. A move or a
    // change in height alone keeps the calculated curves.
    if (w != m_nColumns)
    {
        m_nColumns = w;
        for (CEQCurveData* p : m_vecCurves)
        {
            p->vAllocatePoints(static_cast<uint32_t>(w));
            p->m_bDirty = 1;
        }
        m_pdSum.assign(static_cast<size_t>(w), 0.0);
    }
    // A square a quarter of the height wide in the top right corner: at height 80 it is 20 by 20.
    m_pcMuteIcon->vSetRect(
        cNormalised(CXPRect{R.right - h / 4 - 2, R.top + 2, R.right - 2, R.top + h / 4 + 2}));
    vLayoutValueChildren(R, nullptr, m_pcGainText, m_pcDelayText);
    CBaseControl::vSetRect(R);
}

bool CGroupObjectControl::bIsParamRef(const CParamValue& cValue)
{
    // Object 0 with method 1, the mute state, matches here, while the name at object 100, method
    // 101 is left to the base class.
    const ParamRef& r = cValue.m_cParamRef;
    if (r.ulDeviceId == PARAMREF_SYSTEM_GROUP && r.ulChIdx == nGetGroupId() &&
        (r.ulObj == 3 || (r.ulMthd >= 1 && r.ulMthd <= 4)))
        return true;
    return CMoveableObjectControl::bIsParamRef(cValue);
}

void CGroupObjectControl::vRefresh() {}

std::vector<CGroupObjectControl::SBandValues> CGroupObjectControl::vecCopyBands() const
{
    // One entry per curve, in the same order. A curve without a filter keeps the defaults, so
    // bOwned stays false and the thumbnail passes over it.
    std::vector<SBandValues> vec(m_vecCurves.size());
    for (size_t i = 0; i < m_vecCurves.size(); ++i)
    {
        const auto* pFilter = static_cast<const CFilterDynObj*>(m_vecCurves[i]->m_pcProcObj);
        if (!pFilter)
            continue;
        SBandValues& v = vec[i];
        // The curves cover the group's whole pool of bands; those the group owns are its EQ.
        v.bOwned = pFilter->lGetGroupId() == nGetGroupId();
        v.ulType = pFilter->m_ulType;
        v.ulFrequency = pFilter->m_ulFrequency;
        v.ulQ = pFilter->m_ulQ;
        v.lGain = pFilter->m_lGain;
        v.bBypass = pFilter->m_ucBypass != 0;
        // The lock byte counts only for types below 13; from 13 up it does not take a band out of
        // the sum.
        v.bLeftOut = pFilter->m_ulType < 13 && pFilter->m_ucLockByte != 0;
    }
    return vec;
}

void CGroupObjectControl::vDrawThumbnail(IGraphicsContext& cContext, const std::vector<SBandValues>& vecBands)
{
    const CXPRect rEQ = cGetEQRect();
    // Limits the line to columns that m_pdSum holds and the rectangle can take: a box 200 wide has
    // 200 sums but draws 194. Before the first vSetRect the array is empty and this is 0.
    const int32_t w = std::min<int32_t>(static_cast<int32_t>(m_pdSum.size()), rEQ.right - rEQ.left);
    cContext.vSaveGState();
    cContext.vBeginPath();
    cContext.vAddRect(cGfxRect(rEQ));
    cContext.vClip(EFillRule::NonZero);
    if (std::none_of(vecBands.begin(), vecBands.end(), [](const SBandValues& v) { return v.bOwned; }) ||
        w <= 0)
    {
        const bool bKept = !m_pcSystemView || m_pcSystemView->cRules().bIsKeptInFile(true, nGetGroupId());
        vDrawText(cContext, rEQ, "Oxygen", 8, bKept ? "No EQ" : TEXT_NOT_SAVED, 34, CXPColour(0xFFFFFFFF));
        cContext.vRestoreGState();
        return;
    }
    CEQResponse::CSettings cSettings;
    cSettings.ulLowerFrequency = m_ulMinFreq;
    cSettings.ulUpperFrequency = m_ulMaxFreq;
    cSettings.lWidth = static_cast<int32_t>(m_pdSum.size());
    cSettings.eVariant = CEQResponse::VARIANT_THUMBNAIL;
    std::fill(m_pdSum.begin(), m_pdSum.end(), 0.0);
    for (size_t k = 0; k < m_vecCurves.size() && k < vecBands.size(); ++k)
    {
        CEQCurveData* p = m_vecCurves[k];
        const SBandValues& v = vecBands[k];
        // The size check guards the summing loop below, which reads one magnitude per column.
        if (!v.bOwned || p->m_ulNumPoints < m_pdSum.size())
            continue;
        // Runs for a left-out band too, so its curve is ready once the lock is lifted, without
        // another invalidation.
        if (p->m_bDirty)
        {
            CEQResponse::vCalculateFilterCurve(*p, cSettings, v.ulType, v.ulFrequency, v.ulQ, v.lGain,
                                               v.bBypass, false);
            p->m_bDirty = 0;
        }
        if (v.bLeftOut)
            continue;
        for (size_t i = 0; i < m_pdSum.size(); ++i)
            m_pdSum[i] += p->m_pdMagnitude[i];
    }
    // With the default limits the range is (1800 + 1800) / 100 = 36 steps, so a rectangle 72 high
    // gets 2 pixels per step. The minimum of 1 avoids a division by zero.
    const int32_t nRange = std::max(1, (m_nMaxGain - m_nMinGain) / 100);
    const double p = static_cast<double>(rEQ.bottom - rEQ.top) / nRange;
    const CXPColour c = m_cCurveColour;
    cContext.vSetStrokeColour(
        pcCreateCGColour(c.m_ucRed / 255.0, c.m_ucGreen / 255.0, c.m_ucBlue / 255.0, 1.0));
    cContext.vSetLineWidth(1.0);
    cContext.vBeginPath();
    for (int32_t i = 0; i < w; ++i)
    {
        const double x = rEQ.left + i + 0.5;
        // In that rectangle a sum of 0 lands 18 * 2 = 36 below the top, in the middle, and +6
        // lands at 24. The added 0.5 centres the thin line on a pixel; values beyond the limits
        // are cut by the clip.
        const double y = rEQ.top + (m_nMaxGain / 100) * p - m_pdSum[static_cast<size_t>(i)] * p + 0.5;
        if (i == 0)
            cContext.vMoveTo(x, y);
        else
            cContext.vAddLineTo(x, y);
    }
    cContext.vStrokePath();
    cContext.vRestoreGState();
}

void CGroupObjectControl::vDraw(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    if (!bIsVisible())
        return;
    cContext.vSaveGState();
    const CXPRect& R = m_cRect;
    const int32_t h = R.bottom - R.top;
    if (m_pcIcon)
        m_pcIcon->vDrawAlpha(cContext, R, bIsEditable() ? 1.0f : 0.3f);
    else
        vFillRoundedRectColour(cContext, CXPRect{R.left + 1, R.top + 1, R.right - 1, R.bottom - 1},
                               static_cast<uint32_t>(m_ulCornerRadius), m_cColour);
    std::vector<SBandValues> vecBands;
    {
        // Starts out holding nothing and takes the mutex only if there is a core. It ends with
        // this block, so the drawing below does not hold up the comms thread.
        std::unique_lock<std::recursive_mutex> cLock;
        if (m_pcPanel && m_pcPanel->m_pcCore)
            cLock = std::unique_lock<std::recursive_mutex>(m_pcPanel->m_pcCore->m_cMutex);
        vecBands = vecCopyBands();
        if (!m_strName.bIsEmpty())
            m_strName = cReadValue(ParamRef{PARAMREF_SYSTEM_GROUP, nGetGroupId(), 100, 101, 0, 0}).strValue;
    }
    vDrawThumbnail(cContext, vecBands);
    vDrawSelection(cContext);
    vDrawHoverShade(cContext);
    const bool bWarn = !m_pcSystemView || !m_pcSystemView->cRules().bGroupMembersOnline(nGetGroupId());
    const CXPRect rWarning{R.right - h / 3 - 5, R.top + 5, R.right - 5, R.top + h / 3 + 5};
    if (!m_strName.bIsEmpty())
    {
        // The name ends inside the box's frame, and before the warning icon while that shows.
        CXPRect rName = cGetNameRect();
        // With the right edge at 300 and a height of 90 the warning starts at 265 and the name
        // ends at 262; without the warning it ends at 297. The max keeps a very narrow box from
        // giving an inverted rectangle.
        rName.right = std::max(rName.left, (bWarn ? rWarning.left : R.right) - 3);
        vDrawNameIn(cContext, rName, m_strName, 161);
    }
    if (bWarn)
    {
        m_pcWarningIcon->vSetRect(rWarning);
        m_pcWarningIcon->vDraw(cContext, rDirty);
    }
    if (cReadValue(ParamRef{PARAMREF_SYSTEM_GROUP, nGetGroupId(), 0, 1, 0, 0}).ulValue != 0)
        m_pcMuteIcon->vDraw(cContext, rDirty);
    m_pcGainText->vDraw(cContext, rDirty);
    m_pcDelayText->vDraw(cContext, rDirty);
    cContext.vRestoreGState();
}

void CGroupObjectControl::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved,
                                   std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    // The base class handles the event first, so the commit on release works with the state it
    // leaves.
    CMoveableObjectControl::vOnMouse(nType, cPoint, nReserved, vecDirty, nWheel);
    if (nType == MOUSE_DOUBLE_CLICK && m_pcSystemView)
        m_pcSystemView->vSend(
            cMakeValue(ParamRef{PARAMREF_CORE, nGetGroupId(), 0, CORE_METHOD_OPEN_SYSTEM_GROUP_PANEL, 0, 0},
                       PVT_ONOFF, 1),
            nullptr, m_pcPanel);
    else if (nType == MOUSE_LEFT_UP)
        vCommitPosition(ParamRef{PARAMREF_SYSTEM_GROUP, nGetGroupId(), 100, 109, 0, 0}, vecDirty);
}

void CGroupObjectControl::vBeginRename()
{
    vOpenNameEditor(cGetNameRect());
}

void CGroupObjectControl::vCommitName(const CXPString& strText)
{
    if (strText.bIsEmpty())
        return;
    vSendName(ParamRef{PARAMREF_SYSTEM_GROUP, nGetGroupId(), 100, 101, 0, 0},
              strLimitName(strText, MAX_NAME_CHARACTERS), cGetNameRect());
}

void CGroupObjectControl::vOnMenuCommand(int32_t nCommand)
{
    CSystemView* pView = m_pcSystemView;
    CCore* pCore = m_pcPanel ? m_pcPanel->m_pcCore : nullptr;
    switch (nCommand)
    {
    case MENU_SHOW_MODULES:
        if (pView)
            pView->vMarkGroupMembers(nGetGroupId());
        m_bSelected = true;
        PostUIMessage(pCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        break;
    case MENU_ADD_REMOVE_MODULES:
        m_bSelected = true;
        if (pView)
            pView->vEnterAddToGroupMode(nGetGroupId());
        PostUIMessage(pCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        break;
    // Both commands send the same value and differ only in the core method; opening sends what a
    // double click sends.
    case MENU_OPEN_GROUP_EQ:
    case MENU_DELETE_GROUP:
        if (pView)
            pView->vSend(
                cMakeValue(ParamRef{PARAMREF_CORE, nGetGroupId(), 0,
                                    nCommand == MENU_OPEN_GROUP_EQ ? CORE_METHOD_OPEN_SYSTEM_GROUP_PANEL
                                                                   : CORE_METHOD_DELETE_SYSTEM_GROUP,
                                    0, 0},
                           PVT_ONOFF, 1),
                nullptr, m_pcPanel);
        break;
    case MENU_RENAME_GROUP:
        vBeginRename();
        break;
    default:
        break;
    }
}

// The callback keeps a plain pointer, so the life token given to the base class is what ties the
// call to the object's life.
GroupObjectControlDelegate::GroupObjectControlDelegate(CGroupObjectControl* pParent)
    : CEditDelegate(pParent->cGetLifeToken(), [pParent](const CXPString& s) { pParent->vCommitName(s); })
{
}

GroupObjectControlDelegate::~GroupObjectControlDelegate() = default;

EditDelegateHolder CGroupObjectControl::pcCreateNameDelegate()
{
    return std::make_shared<GroupObjectControlDelegate>(this);
}
