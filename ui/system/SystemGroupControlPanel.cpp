/*
 * Binds the controls of one group's panel to parameter addresses, places them from the view size
 * and paints them over a drawn background. Bands of the group's EQ reach the graph as copies in
 * m_vecBandCopies, so the add, remove and rebuild methods change the graph's curves and that list
 * together. vRefreshBandCopies brings the copies up to date under the core's lock before painting
 * and mouse handling. vPaint relies on rectangles that vResize has set, and vDrawPanel derives its
 * boxes from them. A count of living panels decides when the shared images are loaded and freed.
 */
#include "ui/system/SystemGroupControlPanel.h"

#include "core/Core.h"
#include "foundation/PlatformServices.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "model/EQCurveData.h"
#include "model/FilterDynObj.h"
#include "model/SystemGroup.h"
#include "model/UndoRedoObject.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/EQAddBandButtonControl.h"
#include "ui/toolkit/EQTypeIndicatorControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/MeasurementTraceFeed.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/SmaartInterfaceControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <utility>

namespace
{
constexpr int32_t GROUP_PANEL_REF = -3;
// Equal to GROUP_PANEL_REF but used in another field: that one is the address's device id, this
// one its object.
constexpr int32_t GROUP_PANEL_ACTION = -3;
// The constructor's controls show the methods of this object: 1 gain, 2 frequency, 3 Q, 4 type, 5
// bypass.
constexpr int32_t GROUP_PANEL_EQ = 3;
constexpr uint32_t GROUP_PANEL_TEXT_STYLE = 0x4A3101;

// The images every group panel shares: loaded by the first panel, released with the last.
struct CGroupPanelImages
{
    CXPImage cFader{"Fader_BlueSVG"};
    CXPImage cMuteOn{"Button_Mute_ON_Short_SVG"};
    CXPImage cMuteOff{"Button_Mute_Off_Short_SVG"};
    CXPImage cPolarityOn{"Button_Phase_Pol_1_ON"};
    CXPImage cPolarityOff{"Button_Phase_Pol_1_OFF"};
    CXPImage cBypassOff{"Button_Byp_Off_SVG"};
    CXPImage cBypassOn{"Button_Byp_ON_SVG"};
    CXPImage cAdd{"AddIconSVG"};
    CXPImage cRemove{"RemoveIconSVG"};
    CXPImage cLogo{"QVLLogosOriginforDarkBkgdRGB"};
};
// Null while no panel exists, which vResize checks before it reads the logo's size.
CGroupPanelImages* s_pcGroupPanelImages = nullptr;
int s_nGroupPanels = 0;

// Drops the fraction towards zero: 7.9 gives 7 and -7.9 gives -7.
int32_t nGroupTrunc(float f)
{
    return static_cast<int32_t>(f);
}

// Each edge is truncated on its own, so 10.9 to 20.2 becomes 10 to 20. In a very small view a
// computed left edge can pass the right one; the swap then keeps width and height from going
// negative, so 30 to 20 becomes 20 to 30.
CXPRect cGroupRect(float l, float t, float r, float b)
{
    CXPRect c{nGroupTrunc(l), nGroupTrunc(t), nGroupTrunc(r), nGroupTrunc(b)};
    if (c.right < c.left)
        std::swap(c.left, c.right);
    if (c.bottom < c.top)
        std::swap(c.top, c.bottom);
    return c;
}

// The band index travels in different fields: x1 for the GROUP_PANEL_EQ object, x2 for the add and
// remove actions. Mixing them up would address no band or the wrong one.
ParamRef cGroupRef(int32_t G, int32_t lObj, int32_t lMethod, int32_t x1 = 0, int32_t x2 = 0)
{
    return ParamRef{GROUP_PANEL_REF, G, lObj, lMethod, x1, x2};
}

// The fill is half transparent, so a box drawn over another, such as the "Delay" header, comes out
// darker than its surroundings.
void vGroupPanelBox(IGraphicsContext& c, const CXPRect& r, const CXPColour& cLine)
{
    vFillRoundedRectRGBA(c, r, 5, 0.1f, 0.1f, 0.1f, 0.5f);
    vStrokeRoundedRectColour(c, r, 5, 1, cLine);
}
} // namespace

CSystemGroupControlPanel::CSystemGroupControlPanel(CCore* pCore, CSystemGroup* pGroup)
    : CBaseControlPanel(pCore), m_pcGroup(pGroup), m_cLabelStyle("Oxygen", CXPColour(0xFFFFFFFF), 8.0f)
{
    // Slightly taller than the design height, so fy is 500 / 481 = 1.04 while fx is 1, and the
    // common factor f is 1.
    m_cRequestedSize = m_cViewSize = m_cMinSize = CXPPoint{840, 500};
    // The test sees the count before the increment: the first panel finds 0 and loads the images,
    // a second finds 1 and shares them. This must precede the controls, which are given pointers
    // to the images.
    if (s_nGroupPanels++ == 0)
        s_pcGroupPanelImages = new CGroupPanelImages;
    CGroupPanelImages& im = *s_pcGroupPanelImages;
    // Without a group this is 0. It goes into the addresses as a plain number, so they do not
    // follow a later change of the id.
    const int32_t G = lGetGroupId();
    const uint32_t ulAccent = ulGetAccentColour();
    // The rectangles made here carry only a size at the origin; vResize gives the controls their
    // real places.
    auto pcText = [&](int32_t w, int32_t h, const ParamRef& r, int32_t lMin, int32_t lMax, uint32_t ulStyle) {
        return new CTextControl(this, CXPRect{0, 0, iScale(w), iScale(h)}, r, lMin, lMax, nullptr, ulStyle);
    };
    auto pcButton = [&](int32_t w, int32_t h, const ParamRef& r, CXPImage* pOff, CXPImage* pOn,
                        uint32_t ulColour, uint32_t ulStyle, const char* pchCaption = nullptr,
                        int32_t nFont = 0)
    {
        auto* p =
            new CButtonControl(this, CXPRect{0, 0, iScale(w), iScale(h)}, r, pOff, pOn, ulColour, ulStyle);
        // Buttons drawn from a pair of images pass neither caption nor font size and keep the
        // control's defaults.
        if (pchCaption)
            p->m_strCaption = CXPString(pchCaption);
        if (nFont)
            p->m_iFontSize = nFont;
        return p;
    };

    m_pcTitleText = pcText(300, 30, cGroupRef(G, 100, 101), 0, 0, 0x440000);
    m_pcTitleText->m_cTextStyle.vSet("Oxygen", m_pcTitleText->m_cTextColour, 11.0f);
    m_pcSmaartButton =
        pcButton(20, 20, cGroupRef(G, GROUP_PANEL_ACTION, 10), nullptr, nullptr, ulAccent, 2, "SMAART", 8);
    m_pcSmaartInterface = new CSmaartInterfaceControl(this, CXPRect{0, 0, iScale(20), iScale(20)},
                                                      cGroupRef(G, GROUP_PANEL_ACTION, 10), 0);
    // Must agree with m_bSmaartInterfaceShown, which starts false; vShowSmaartInterface changes
    // both together.
    m_pcSmaartInterface->vSetVisible(false);
    // Shares its address with the fader below, so both edit the same value. The limits are the
    // same too, but the fader takes the upper one first.
    m_pcGainText = pcText(52, 15, cGroupRef(G, 0, 0), -3000, 1500, GROUP_PANEL_TEXT_STYLE);
    m_pcFader = new CFaderControl(this, CXPRect{0, 0, iScale(24), iScale(200)}, &im.cFader,
                                  cGroupRef(G, 0, 0), 0, 1500, -3000);
    m_pcMuteButton = pcButton(52, 15, cGroupRef(G, 0, 1), &im.cMuteOff, &im.cMuteOn,
                              CXPColour(255, 128, 0, 0).ulGetARGB(), 0x40);
    m_pcDelayText = pcText(52, 15, cGroupRef(G, 2, 0), 0, 1300000, GROUP_PANEL_TEXT_STYLE);
    m_pcPolarityButton = pcButton(52, 15, cGroupRef(G, 0, 2), &im.cPolarityOff, &im.cPolarityOn,
                                  CXPColour(255, 208, 208, 0).ulGetARGB(), 0x40);
    m_pcEQGraph =
        new CPEQControl(this, CXPRect{0, 0, iScale(15), iScale(15)}, cGroupRef(G, GROUP_PANEL_EQ, 99), 0);
    m_pcEQGraph->m_cBackgroundColour = CXPColour(255, 0, 109, 133);
    m_pcEQGraph->m_cSumColour = CXPColour(255, 208, 208, 208);
    m_pcEQGraph->m_cPhaseColour = CXPColour(255, 0, 156, 190);
    m_pcEQGraph->m_cSelectedAreaColour = CXPColour(ulGetBackgroundColour());
    // With a module and no band the graph is simply empty (bands come from the add-band button,
    // not a double click); its text for the group without a module is set as it is drawn.
    m_pcEQGraph->m_strEmptyText = CXPString();
    m_pcBypassAllButton =
        pcButton(50, 20, cGroupRef(G, GROUP_PANEL_ACTION, 1), &im.cBypassOff, &im.cBypassOn, 0, 0);
    m_pcResetButton =
        pcButton(50, 30, cGroupRef(G, GROUP_PANEL_ACTION, 1005), nullptr, nullptr, 0, 2, "Reset", 8);
    // The last field is the place of the new band; -1 appends it, which pcCreateUndoObject has to
    // resolve to a real index.
    m_pcAddBandButton =
        new CEQAddBandButtonControl(this, CXPRect{0, 0, iScale(60), iScale(24)},
                                    cGroupRef(G, GROUP_PANEL_ACTION, 3, 0, -1), &im.cAdd, &im.cAdd, 0, 0);
    // No band is named yet; the vSelectEQBand call at the end of the constructor completes this
    // address.
    m_pcRemoveBandButton =
        pcButton(60, 24, cGroupRef(G, GROUP_PANEL_ACTION, 4), &im.cRemove, &im.cRemove, 0, 0);
    m_pcBandType =
        new CEQTypeIndicatorControl(this, CXPRect{0, 0, iScale(30), iScale(30)},
                                    cGroupRef(G, GROUP_PANEL_EQ, 4, -1), nullptr, nullptr, ulAccent, 0x2000);
    m_pcBandGainText =
        pcText(100, 20, cGroupRef(G, GROUP_PANEL_EQ, 1, -1), -3000, 1500, GROUP_PANEL_TEXT_STYLE);
    m_pcBandFrequencyText =
        pcText(100, 20, cGroupRef(G, GROUP_PANEL_EQ, 2, -1), 2000, 2000000, GROUP_PANEL_TEXT_STYLE);
    m_pcBandQText = pcText(100, 20, cGroupRef(G, GROUP_PANEL_EQ, 3, -1), 40, 12800, GROUP_PANEL_TEXT_STYLE);
    m_pcBandBypassButton =
        pcButton(50, 20, cGroupRef(G, GROUP_PANEL_EQ, 5), &im.cBypassOff, &im.cBypassOn, 0, 0);
    m_pcNextBandButton =
        pcButton(20, 20, cGroupRef(G, GROUP_PANEL_ACTION, 5), nullptr, nullptr, ulAccent, 2, ">", 10);
    m_pcPreviousBandButton =
        pcButton(20, 20, cGroupRef(G, GROUP_PANEL_ACTION, 6), nullptr, nullptr, ulAccent, 2, "<", 10);
    m_pcBandNumberText = pcText(50, 20, cGroupRef(G, GROUP_PANEL_ACTION, 7), 0, 0, 0x480004);
    m_pcBandNumberText->m_cTextStyle.vSet("Oxygen", m_pcBandNumberText->m_cTextColour, 8.0f);
    m_pcLogo = new CImageControl(this, CXPRect{0, 0, im.cLogo.nGetWidth() / 4, im.cLogo.nGetHeight() / 4},
                                 ParamRef{GROUP_PANEL_REF, 0, 500, 0, 0, 0}, &im.cLogo, 0);

    // The order carries over to the active list, which vPaint draws from first to last, so a later
    // control covers an earlier one. The band controls and the logo therefore stand after the
    // graph.
    m_vecControls = {m_pcTitleText,
                     m_pcSmaartButton,
                     m_pcSmaartInterface,
                     m_pcGainText,
                     m_pcFader,
                     m_pcMuteButton,
                     m_pcDelayText,
                     m_pcPolarityButton,
                     m_pcEQGraph,
                     m_pcBypassAllButton,
                     m_pcResetButton,
                     m_pcAddBandButton,
                     m_pcRemoveBandButton,
                     m_pcBandType,
                     m_pcBandGainText,
                     m_pcBandFrequencyText,
                     m_pcBandQText,
                     m_pcBandBypassButton,
                     m_pcNextBandButton,
                     m_pcPreviousBandButton,
                     m_pcBandNumberText,
                     m_pcLogo};
    // Q comes before frequency because vResize stacks the band fields in that order: gain, Q,
    // frequency.
    m_vecTabOrder = {m_pcGainText, m_pcDelayText, m_pcBandGainText, m_pcBandQText, m_pcBandFrequencyText};
    // Hit first (it lies over the graph), drawn last.
    m_vecActiveControls = m_vecControls;
    // Taken out before it is appended again, otherwise the pop-up would stand in the list twice
    // and be drawn twice.
    std::erase(m_vecActiveControls, m_pcSmaartInterface);
    m_vecActiveControls.push_back(m_pcSmaartInterface);
    m_pvecActiveControls = &m_vecActiveControls;
    // Has to come after the band controls exist, since it sets their addresses. -1 means that no
    // band is selected.
    vSelectEQBand(-1);
}

CSystemGroupControlPanel::~CSystemGroupControlPanel()
{
    // m_vecActiveControls is destroyed before the base class destructor runs, so the base's
    // pointer must not be left on it.
    m_pvecActiveControls = &m_vecControls;
    // The controls go before the images, because they hold pointers to them.
    vDeleteControls();
    // With two panels open the count drops from 2 to 1 and the images stay; the last panel brings
    // it to 0. Clearing the pointer keeps later tests of it valid until a new first panel loads
    // the images again.
    if (--s_nGroupPanels == 0)
    {
        delete s_pcGroupPanelImages;
        s_pcGroupPanelImages = nullptr;
    }
}

int32_t CSystemGroupControlPanel::lGetGroupId() const
{
    return m_pcGroup ? m_pcGroup->ulGetGroupId() : 0;
}

CXPString CSystemGroupControlPanel::strGetTitle()
{
    if (!m_pcGroup)
        return CXPString();
    // A recall renames the group on the comms thread under the core's lock.
    const std::unique_lock<std::recursive_mutex> cLock = cLockCore();
    // The returned string is built before the local lock is released, so the name cannot change
    // during the copy.
    return CXPString(m_pcGroup->strGetName());
}

// The lock lasts as long as the returned object, so callers must keep it in a named variable; a
// discarded result would unlock at once. The mutex is recursive, so a thread that already holds it
// may take it again.
std::unique_lock<std::recursive_mutex> CSystemGroupControlPanel::cLockCore() const
{
    // None without a core (a test's panel).
    return m_pcCore ? std::unique_lock<std::recursive_mutex>(m_pcCore->m_cMutex)
                    : std::unique_lock<std::recursive_mutex>();
}

// The view is measured against the design size. A view of 1680 by 481 gives fx 2, fy 1 and f 1:
// distances across may stretch while whatever uses f keeps its proportions.
void CSystemGroupControlPanel::vGetFactors(int32_t W, int32_t H, float& fx, float& fy, float& f)
{
    fx = static_cast<float>(W) / DESIGN_WIDTH;
    fy = static_cast<float>(H) / DESIGN_HEIGHT;
    // std::min with a first argument that is not a number would return that argument, so the case
    // is taken out beforehand.
    f = std::isnan(fx) ? fy : std::min(fx, fy);
}

float CSystemGroupControlPanel::fGetScale()
{
    float fx, fy, f;
    vGetFactors(m_cViewSize.x, m_cViewSize.y, fx, fy, f);
    return f;
}

// ---------------------------------------------------------------- band display

void CSystemGroupControlPanel::vSelectEQBand(int32_t b)
{
    // Points the band editor and the Remove button at band b. The curve highlighted in the graph
    // is separate and is set by vSetEQGraphSelectedBand.
    m_lSelectedBand = b;
    const int32_t G = lGetGroupId();
    m_pcBandType->vSetParamRef(cGroupRef(G, GROUP_PANEL_EQ, 4, b));
    m_pcBandGainText->vSetParamRef(cGroupRef(G, GROUP_PANEL_EQ, 1, b));
    m_pcBandFrequencyText->vSetParamRef(cGroupRef(G, GROUP_PANEL_EQ, 2, b));
    m_pcBandQText->vSetParamRef(cGroupRef(G, GROUP_PANEL_EQ, 3, b));
    m_pcBandBypassButton->vSetParamRef(cGroupRef(G, GROUP_PANEL_EQ, 5, b));
    // Here the band goes into the last field, where pcCreateUndoObject reads it from.
    m_pcRemoveBandButton->vSetParamRef(cGroupRef(G, GROUP_PANEL_ACTION, 4, 0, b));
}

void CSystemGroupControlPanel::vSetEQGraphSelectedBand(int32_t lBand)
{
    m_pcEQGraph->vSetSelectedCurve(lBand);
}

void CSystemGroupControlPanel::vInvalidateEQCurves()
{
    m_pcEQGraph->vSetAllCurvesDirty();
}

// The band operations run on the main thread: from the group's commands there, which go through
// the command interface and so hold no link's lock alone, or from the main thread's queue. The
// core's lock may be taken in them.

bool CSystemGroupControlPanel::bCopyBand(int32_t lBand, SBandCopy& cCopy)
{
    // The caller must hold the core's lock through the lookup and the copy. On failure cCopy is
    // left as it was.
    const CFilterDynObj* pcBand = m_pcGroup ? m_pcGroup->pcGetBand(lBand) : nullptr;
    if (!pcBand)
        return false;
    // Kept for the comparisons in vRefreshBandCopies, which follow it without a null check, so the
    // group's band object must outlive this entry.
    cCopy.pcSource = pcBand;
    cCopy.pcCopy = std::make_unique<CFilterDynObj>(*pcBand);
    return true;
}

void CSystemGroupControlPanel::vAddBandCopy(SBandCopy&& cCopy)
{
    // The graph is given the raw address of the copy. Moving the entry into the vector, or the
    // vector growing later, moves only the unique_ptr and not the band itself, so that address
    // stays good.
    m_pcEQGraph->vAddCurve(cCopy.pcCopy.get());
    m_vecBandCopies.push_back(std::move(cCopy));
}

void CSystemGroupControlPanel::vRefreshBandCopies()
{
    const std::unique_lock<std::recursive_mutex> cLock = cLockCore();
    for (size_t k = 0; k < m_vecBandCopies.size(); ++k)
    {
        SBandCopy& c = m_vecBandCopies[k];
        // A changed band is assigned into the existing copy and not replaced by a new object,
        // because the graph points at it. If only band 1 of three has changed, only curve 1 is
        // marked for computing again.
        if (c.pcCopy->bIsEqual(*c.pcSource))
            continue;
        *c.pcCopy = *c.pcSource;
        // The same index serves both lists, which is why every add and remove has to keep them in
        // step.
        if (CEQCurveData* pcCurve = m_pcEQGraph->pcGetCurve(k))
            pcCurve->m_bDirty = 1;
    }
}

void CSystemGroupControlPanel::vAddBandCurve(int32_t lBand)
{
    // The copy goes to the end of the list whatever lBand is, so curve and band order agree only
    // when the band is the last one. vRebuildEQCurves reads the bands in order.
    SBandCopy cCopy;
    bool bFound = false;
    {
        // The lock covers just the read of the band; the graph is changed after its release, with
        // bFound carrying the result out of the block.
        const std::unique_lock<std::recursive_mutex> cLock = cLockCore();
        bFound = bCopyBand(lBand, cCopy);
    }
    if (bFound)
        vAddBandCopy(std::move(cCopy));
}

void CSystemGroupControlPanel::vRemoveBandCurve(int32_t lIndex)
{
    // With three curves, indices 0 to 2 pass; -1 and 3 are ignored. The negative test comes first
    // because the cast would turn -1 into a huge number.
    if (lIndex < 0 || static_cast<size_t>(lIndex) >= m_pcEQGraph->nGetCurveCount())
        return;
    // The curve is removed before its copy is freed, so the graph is not left pointing at a
    // deleted band.
    m_pcEQGraph->vRemoveCurve(static_cast<uint32_t>(lIndex));
    // The graph may hold more curves than there are copies, for instance a crossover's; such a
    // curve has no entry to erase.
    if (static_cast<size_t>(lIndex) < m_vecBandCopies.size())
        m_vecBandCopies.erase(m_vecBandCopies.begin() + lIndex);
}

void CSystemGroupControlPanel::vRemoveBandCurves()
{
    // The graph removes its curves from the first up to a crossover's: the copies go with them.
    const size_t nBefore = m_pcEQGraph->nGetCurveCount();
    m_pcEQGraph->vRemovePEQBandCurves();
    // The number removed is found by counting: 5 curves before and 1 after mean that the first 4
    // copies go. The minimum keeps the erase within the list should the graph have dropped more
    // curves than there are copies.
    const size_t nRemoved = std::min(nBefore - m_pcEQGraph->nGetCurveCount(), m_vecBandCopies.size());
    m_vecBandCopies.erase(m_vecBandCopies.begin(),
                          m_vecBandCopies.begin() + static_cast<std::ptrdiff_t>(nRemoved));
}

void CSystemGroupControlPanel::vClearEQCurves()
{
    // Curves first, then the copies they point to, as in vRemoveBandCurve.
    m_pcEQGraph->vRemoveAllCurves();
    m_vecBandCopies.clear();
}

void CSystemGroupControlPanel::vRebuildEQCurves()
{
    // The old curves and copies go first; the new ones are collected under the lock and handed to
    // the graph once it is released.
    vRemoveBandCurves();
    // Count and bands read in one hold of the lock: a recall meanwhile cannot move a band between
    // them.
    std::vector<SBandCopy> vecCopies;
    {
        const std::unique_lock<std::recursive_mutex> cLock = cLockCore();
        // Without a group the count is 0, which leaves the graph with no band curves.
        const int32_t n = m_pcGroup ? static_cast<int32_t>(m_pcGroup->ulGetBandCount()) : 0;
        for (int32_t b = 0; b < n; ++b)
        {
            SBandCopy cCopy;
            // An index that yields no band is skipped, so the new curves can be fewer than the
            // count.
            if (bCopyBand(b, cCopy))
                vecCopies.push_back(std::move(cCopy));
        }
    }
    for (SBandCopy& c : vecCopies)
        vAddBandCopy(std::move(c));
    vInvalidateEQCurves();
}

void CSystemGroupControlPanel::vShowSmaartInterface(bool bShow)
{
    // Changes state only; the caller has to ask for the redraw, as vOnMouse does when it closes
    // the pop-up.
    m_bSmaartInterfaceShown = bShow;
    m_pcSmaartInterface->vSetVisible(bShow);
}

void CSystemGroupControlPanel::vRedrawSmaartInterface()
{
    // Runs even while the pop-up is hidden, so its scroll position already fits when it is next
    // shown.
    m_pcSmaartInterface->vClampScroll();
    // The rectangle is a heap copy because the message may be handled after this method has
    // returned; it is not freed here.
    if (m_bSmaartInterfaceShown)
        PostUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_RECT, reinterpret_cast<uintptr_t>(this),
                      reinterpret_cast<uintptr_t>(new CXPRect(m_cSmaartRect)));
}

// ---------------------------------------------------------------- undo of band commands

bool CSystemGroupControlPanel::bIsEQBandCommand(const ParamRef& r)
{
    // Method 3 adds a band and 4 removes one. The group id is not compared, so the command of any
    // group matches.
    return r.ulDeviceId == GROUP_PANEL_REF && r.ulObj == GROUP_PANEL_ACTION &&
           (r.ulMthd == 3 || r.ulMthd == 4);
}

bool CSystemGroupControlPanel::bIsOwnUndoCommand(const ParamRef& cRef)
{
    // The same test opens pcCreateUndoObject, so a command accepted here gets a step there and not
    // null.
    return bIsEQBandCommand(cRef);
}

CUndoRedoObject* CSystemGroupControlPanel::pcCreateUndoObject(const ParamRef& r)
{
    // Has to run before the command is carried out: it reads the values of a band about to be
    // removed, or the band count before one is added.
    if (!bIsEQBandCommand(r))
        return nullptr;
    const int32_t G = lGetGroupId();
    auto pStep = std::make_unique<CUndoRedoObject>(9u, static_cast<void*>(this));
    auto vAdd = [&](const ParamRef& cRef, int32_t nKind, uint32_t ulValue)
    {
        auto* p = new CParamValue(cRef);
        p->ulValueType = nKind;
        p->ulValue = ulValue;
        pStep->vAddValue(p);
    };
    if (r.ulMthd == 4)
    {
        // Removing band b: add it back at b, then give it its values again.
        const int32_t b = r.ulExData2;
        // For band 2 the step adds a band at 2, then sets its type, frequency, gain, Q and bypass.
        // The add stands first because the values address a band that exists only after it.
        vAdd(cGroupRef(G, GROUP_PANEL_ACTION, 3, 1, b), PVT_ONOFF, 1);
        for (int32_t lMethod : {4, 2, 1, 3, 5})
            pStep->vAddValue(
                new CParamValue(CBaseControl::cReadValue(cGroupRef(G, GROUP_PANEL_EQ, lMethod, b))));
    }
    else
    {
        // Adding a band: remove it again and select the band before it. An appended band's index is
        // the band count before it is added (the group answers that count, 1007; it has no answer to
        // 1006, whose empty value would make the step remove band 0).
        int32_t b = r.ulExData2;
        // With three bands the count read is 3, which is the index the appended band will get; the
        // step then removes band 3 and selects band 2.
        if (b == -1)
            b = static_cast<int32_t>(
                CBaseControl::cReadValue(cGroupRef(G, GROUP_PANEL_ACTION, 1007)).ulValue);
        vAdd(cGroupRef(G, GROUP_PANEL_ACTION, 4, 0, b), PVT_ONOFF, 1);
        // For the very first band b - 1 is -1, no selection. The cast stores it as 0xFFFFFFFF,
        // which reads back as -1 in a signed 32-bit integer.
        vAdd(cGroupRef(G, GROUP_PANEL_ACTION, 1000), PVT_INTEGER, static_cast<uint32_t>(b - 1));
    }
    // Ownership passes to the caller; until here the unique_ptr would free a half-built step.
    return pStep.release();
}

// ---------------------------------------------------------------- layout

void CSystemGroupControlPanel::vResize(const CXPRect& r)
{
    // Places the controls in dependency order: many rectangles start from the truncated rectangle
    // of a control already placed, so moving one of these calls up would make it read a stale
    // position. The figures in the comments below are for a view of 840 by 481 with iScale leaving
    // numbers unchanged.
    const int32_t W = r.right - r.left;
    const int32_t H = r.bottom - r.top;
    float fx, fy, f;
    vGetFactors(W, H, fx, fy, f);
    // Returned as a float so that fractions survive the multiplication by the factors and are
    // dropped only in cGroupRect.
    const auto S = [](int32_t n) { return static_cast<float>(iScale(n)); };

    const CXPImage* pLogo = s_pcGroupPanelImages ? &s_pcGroupPanelImages->cLogo : nullptr;
    // The height that keeps the image's proportions at a width of 100: an image of 400 by 100
    // gives 25. The width test avoids a division by zero.
    const float fLogoH =
        (pLogo && pLogo->nGetWidth() > 0)
            ? static_cast<float>(nGroupTrunc(100.0f / pLogo->nGetWidth() * pLogo->nGetHeight()))
            : 25.0f;
    m_pcLogo->vSetRect(cGroupRect(6, 6, 6 + S(100) * f, 6 + fLogoH * f));
    const CXPRect rLogo = m_pcLogo->cGetControlRect();
    m_pcTitleText->vSetRect(cGroupRect(rLogo.right + S(5) * fx, S(7) * f, W - S(163) * fx, S(32) * f));
    // Gives 6, 70, 610, 435; the right and bottom margins hold the band editor, the fader and the
    // lower row.
    m_pcEQGraph->vSetRect(cGroupRect(S(6) * f, S(70) * f, W - S(230) * fx, H - S(40) * fy - 6));
    const CXPRect rGraph = m_pcEQGraph->cGetControlRect();

    const int32_t T0 = nGroupTrunc(rGraph.top + S(10) * f);
    // g stretches the vertical steps of the band column to the graph's height: T0 is 80, so g =
    // (435 - 80) / 335 = 1.06. The controls themselves use s, the smaller of f and g, so a low
    // view shrinks them along with their spacing.
    const float g = static_cast<float>(nGroupTrunc(H - S(40) * f - 6) - T0) / S(335);
    const float s = std::isnan(g) ? f : std::min(f, g);
    // Centre lines measured from the right edge: 685 for the band column, 797 for the fader and
    // the buttons under it, 718 for the delay field.
    const int32_t c = nGroupTrunc(W - S(155) * fx);
    const int32_t cf = nGroupTrunc(W - S(43) * fx);
    const int32_t cd = nGroupTrunc(W - S(122) * fx);

    m_pcAddBandButton->vSetRect(
        cGroupRect(c - S(35) * fx - S(30) * s, T0, c - S(33) * fx + S(30) * s, T0 + S(24) * s));
    m_pcRemoveBandButton->vSetRect(
        cGroupRect(c + S(35) * fx - S(30) * s, T0, c + S(35) * fx + S(30) * s, T0 + S(24) * s));
    const CXPRect rAdd = m_pcAddBandButton->cGetControlRect();
    const CXPRect rRemove = m_pcRemoveBandButton->cGetControlRect();
    const float y1 = rAdd.bottom + S(10) * g;
    m_pcPreviousBandButton->vSetRect(
        cGroupRect(rAdd.left + 10, y1, rAdd.left + 10 + S(20) * s, y1 + S(20) * s));
    m_pcNextBandButton->vSetRect(
        cGroupRect(rRemove.right - 10 - S(20) * s, y1, rRemove.right - 10, y1 + S(20) * s));
    const CXPRect rPrev = m_pcPreviousBandButton->cGetControlRect();
    const CXPRect rNext = m_pcNextBandButton->cGetControlRect();
    // Fills the gap between the two arrows: they lie at 630 to 650 and 720 to 740, so the number
    // gets 660 to 710.
    m_pcBandNumberText->vSetRect(
        cGroupRect(rPrev.right + S(10) * s, rPrev.top, rNext.left - S(10) * s, rPrev.bottom));
    // From here down each control hangs on the one above, so changing a step shifts everything
    // below it. The tops come out at 141 for the type, then 192, 234, 276, 303, 345 and 387 for
    // gain, Q, frequency, bypass, reset and "Bypass All".
    const float y2 = rPrev.bottom + S(7) * g;
    m_pcBandType->vSetRect(cGroupRect(c - S(15) * s, y2, c + S(15) * s, y2 + S(30) * s));
    const float y3 = m_pcBandType->cGetControlRect().bottom + S(20) * g;
    m_pcBandGainText->vSetRect(cGroupRect(c - S(50) * s, y3, c + S(50) * s, y3 + S(20) * s));
    const float y4 = m_pcBandGainText->cGetControlRect().top + S(40) * g;
    m_pcBandQText->vSetRect(cGroupRect(c - S(50) * s, y4, c + S(50) * s, y4 + S(20) * s));
    const float y5 = m_pcBandQText->cGetControlRect().top + S(40) * g;
    m_pcBandFrequencyText->vSetRect(cGroupRect(c - S(50) * s, y5, c + S(50) * s, y5 + S(20) * s));
    const float y6 = m_pcBandFrequencyText->cGetControlRect().top + S(26) * g;
    m_pcBandBypassButton->vSetRect(cGroupRect(c - nGroupTrunc(S(25) * s), y6, c + S(25) * s, y6 + S(20) * s));
    const float y7 = m_pcBandBypassButton->cGetControlRect().top + S(40) * g;
    m_pcResetButton->vSetRect(cGroupRect(c - S(25) * s, y7, c + S(25) * s, y7 + S(20) * s));
    const float y8 = m_pcResetButton->cGetControlRect().top + S(40) * g;
    m_pcBypassAllButton->vSetRect(cGroupRect(c - S(25) * s, y8, c + S(25) * s, y8 + S(20) * s));

    m_pcFader->vSetRect(cGroupRect(cf - S(12) * f, rGraph.top + 10, cf + S(12) * f, H - S(80) * fy));
    const CXPRect rFader = m_pcFader->cGetControlRect();
    // Half sizes in whole pixels: 52 gives 26 and 15 gives 7, so the lower buttons are 14 high.
    // Mute is centred on 441 and spans 434 to 448.
    const int32_t h = nGroupTrunc(S(52) * f) / 2;
    const int32_t v = nGroupTrunc(S(15) * f) / 2;
    m_pcGainText->vSetRect(cGroupRect(cf - h, rFader.bottom, cf + h, rFader.bottom + nGroupTrunc(S(15) * f)));
    int32_t cy = nGroupTrunc(H - S(40) * fy);
    m_pcMuteButton->vSetRect(cGroupRect(cf - h, cy - v, cf + h, cy + v));
    cy = nGroupTrunc(H - S(20) * fy);
    m_pcPolarityButton->vSetRect(cGroupRect(cf - h, cy - v, cf + h, cy + v));
    // Uses the cy of the polarity button, which puts both in one row.
    m_pcDelayText->vSetRect(cGroupRect(cd - h, cy - v, cd + h, cy + v));
    const CXPRect rTitle = m_pcTitleText->cGetControlRect();
    m_pcSmaartButton->vSetRect(
        cGroupRect(rTitle.right + S(5) * f, rTitle.top, rTitle.right + S(5) * f + S(100) * f, rTitle.bottom));

    const CXPRect rSmaart = m_pcSmaartButton->cGetControlRect();
    // Kept as a member because vOnMouse tests presses against it and vRedrawSmaartInterface sends
    // it as the area to redraw. Here it is 590, 37, 838, 382.
    m_cSmaartRect = cGroupRect(W - S(250) * f, rSmaart.bottom + 5, W - 2, rSmaart.bottom + S(350) * f);
    m_pcSmaartInterface->vSetRect(m_cSmaartRect);
    m_pcSmaartInterface->vClampScroll();

    // m_cViewSize must still hold the former size here, so this stands before the base call. A
    // resize that keeps width and height leaves the computed curves alone.
    if (W != m_cViewSize.x || H != m_cViewSize.y)
        vInvalidateEQCurves();
    CBaseControlPanel::vResize(r);
}

// ---------------------------------------------------------------- drawing

void CSystemGroupControlPanel::vDrawPanel(IGraphicsContext& c, const CXPRect& D)
{
    // A measurement update redraws the graph's rectangle, which the hosting view has cleared first:
    // the background and the scale under the graph are drawn again like any other rectangle's
    // (left out, the graph's margins and labels turned the window's grey).
    const CXPRect rGraph = m_pcEQGraph->cGetControlRect();
    const int32_t W = m_cViewSize.x;
    const int32_t H = m_cViewSize.y;
    float fx, fy, f;
    vGetFactors(W, H, fx, fy, f);
    const CXPColour cWhite(0xFFFFFFFF);

    // The background has to be laid down first: the boxes are half transparent and would grow
    // darker with each repaint over their own old pixels.
    c.vSetFillColour(CXPColour(ulGetBackgroundColour()).cGetDeviceRGB());
    c.vFillRect(cGfxRect(D));
    if (m_pcCore && m_pcCore->m_bGlobalMute)
    {
        c.vSetStrokeColour(CGfxColour{1.0, 0.0, 0.0, 1.0});
        c.vSetLineWidth(6.0);
        c.vStrokeRect(CGfxRect{2.0, 2.0, W - 4.0, H - 4.0});
    }
    CXPRect rTitle = m_pcTitleText->cGetControlRect();
    rTitle.bottom -= 2;
    if (CBaseControl::bRectsMeet(rTitle, D))
        vGroupPanelBox(c, rTitle, CXPColour(ulGetHighlightColour()));

    const CXPRect rFader = m_pcFader->cGetControlRect();
    const CXPRect rAdd = m_pcAddBandButton->cGetControlRect();
    const CXPRect rRemove = m_pcRemoveBandButton->cGetControlRect();
    const int32_t fc = rFader.left + (rFader.right - rFader.left) / 2;
    // The band column's centre again, but truncated before the subtraction, so it can lie one
    // pixel right of the c in vResize: at a width of 841 it is 841 - 155 = 686 against 685.
    const int32_t c2 = W - nGroupTrunc(iScale(155) * fx);
    // The boxes are worked out from the placed controls on each paint and stored nowhere, so they
    // follow vResize. In the 840 by 481 view the fader's box is 759, 80, 835, 422.
    const CXPRect rFaderBox{fc - nGroupTrunc(iScale(38) * fx), rAdd.top, fc + nGroupTrunc(iScale(38) * fx),
                            rGraph.bottom - nGroupTrunc(iScale(13) * f)};
    const CXPRect rMuteBox{rFaderBox.left, nGroupTrunc(m_pcMuteButton->cGetControlRect().top - iScale(5) * f),
                           rFaderBox.right,
                           nGroupTrunc(m_pcPolarityButton->cGetControlRect().bottom + iScale(5) * f)};
    const CXPRect rBandBox{c2 - nGroupTrunc(iScale(66) * fx), rGraph.top + nGroupTrunc(iScale(39) * f),
                           c2 + nGroupTrunc(iScale(66) * fx), rGraph.bottom - nGroupTrunc(iScale(13) * f)};
    for (const CXPRect& r : {rFaderBox, rMuteBox})
        if (CBaseControl::bRectsMeet(r, D))
            vGroupPanelBox(c, r, cWhite);
    const int32_t nLabelSize = nGroupTrunc((m_cLabelStyle.m_iSize / 100) * f);
    // A label takes a strip as high as its control, directly above it: a field from 192 to 212 has
    // its label from 172 to 192. nWiden adds room on both sides for text longer than the control
    // is wide.
    auto vLabelOver = [&](const CXPRect& rControl, int32_t nWiden, const char* pchText)
    {
        const CXPRect r{rControl.left - nWiden, rControl.top - (rControl.bottom - rControl.top),
                        rControl.right + nWiden, rControl.top};
        if (CBaseControl::bRectsMeet(r, D))
            vDrawText(c, r, CXPString("Oxygen"), nLabelSize, CXPString(pchText), 34, m_cLabelStyle.m_cColour);
    };
    // The labels are drawn only along with this box, whose fill would otherwise cover them.
    if (CBaseControl::bRectsMeet(rBandBox, D))
    {
        vGroupPanelBox(c, rBandBox, cWhite);
        vLabelOver(m_pcBandFrequencyText->cGetControlRect(), 0, "Freq");
        vLabelOver(m_pcBandGainText->cGetControlRect(), 0, "Gain");
        // Without a core there is no preference to read and the label is "Q".
        const bool bBandwidth = m_pcCore && m_pcCore->m_cAppPrefs.m_bDisplayQasBandwidth;
        vLabelOver(m_pcBandQText->cGetControlRect(), 0, bBandwidth ? "BW" : "Q");
        vLabelOver(m_pcBypassAllButton->cGetControlRect(), 15, "Bypass All EQ");
        vLabelOver(m_pcResetButton->cGetControlRect(), nGroupTrunc(iScale(30) * f), "Reset EQ Curve");
    }
    const CXPRect rDelayBox{c2, rMuteBox.top, rBandBox.right, rMuteBox.bottom};
    if (CBaseControl::bRectsMeet(rDelayBox, D))
    {
        vGroupPanelBox(c, rDelayBox, cWhite);
        const CXPRect rHeader{c2, rMuteBox.top, rBandBox.right, rMuteBox.top + nGroupTrunc(iScale(20) * f)};
        if (CBaseControl::bRectsMeet(rHeader, D))
        {
            vGroupPanelBox(c, rHeader, cWhite);
            vDrawText(c, rHeader, CXPString("Oxygen"), nLabelSize, CXPString("Delay"), 34,
                      m_cLabelStyle.m_cColour);
        }
    }
    // The two rows meet at the column's centre with a gap: 619 to 683 and 687 to 751 at the design
    // size.
    const CXPRect rAddRow{rBandBox.left, rAdd.top, nGroupTrunc(c2 - iScale(2) * fx), rAdd.bottom};
    const CXPRect rRemoveRow{nGroupTrunc(c2 + iScale(2) * fx), rRemove.top, rBandBox.right, rRemove.bottom};
    for (const CXPRect& r : {rAddRow, rRemoveRow})
        if (CBaseControl::bRectsMeet(r, D))
            vGroupPanelBox(c, r, cWhite);
}

void CSystemGroupControlPanel::vPaint(IGraphicsContext& c, const CXPRect& D)
{
    // An empty rectangle leaves before the graphics state is saved, so save and restore stay
    // paired.
    if (D.right == D.left || D.bottom == D.top)
        return;
    // Comes before any drawing, so the curves drawn below match the group's present bands.
    vRefreshBandCopies();
    c.vSaveGState();
    c.vClipToRect(cGfxRect(D));
    vDrawPanel(c, D);
    const bool bNoModule = !m_pcGroup || m_pcGroup->ulGetMemberCount() == 0;
    // Set on each paint, so the hint appears or goes as modules leave or join the group.
    m_pcEQGraph->m_strDisabledText = bNoModule ? CXPString("Add a module to enable Group EQ") : CXPString();
    // The active list's order: the measurement list stands last, over the band editor and the fader.
    for (CBaseControl* p : *m_pvecActiveControls)
        if (p != m_pcCaptureControl && p->bIsVisible() && CBaseControl::bRectsMeet(p->cGetRect(), D))
            p->vDraw(c, D);
    // The control holding the mouse is left out of the loop and drawn here, once and above all the
    // others, the pop-up included.
    if (m_pcCaptureControl && m_pcCaptureControl->bIsVisible() &&
        CBaseControl::bRectsMeet(m_pcCaptureControl->cGetRect(), D))
        m_pcCaptureControl->vDraw(c, D);
    c.vRestoreGState();
}

void CSystemGroupControlPanel::vOnMouse(int32_t nType, const CXPPoint& p, int32_t nReserved,
                                        std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    // The graph hit-tests the band handles where the bands are now.
    vRefreshBandCopies();
    // The base class handles the press first, so a control under the mouse still receives the
    // press that closes the pop-up.
    CBaseControlPanel::vOnMouse(nType, p, nReserved, vecDirty, nWheel);
    if (nType != MOUSE_LEFT_DOWN || !m_bSmaartInterfaceShown)
        return;
    // Presses inside the pop-up belong to it. The button is left out because it toggles the pop-up
    // itself, and closing it here as well would interfere with that.
    if (CBaseControl::bRectContains(m_cSmaartRect, p) ||
        CBaseControl::bRectContains(m_pcSmaartButton->cGetControlRect(), p))
        return;
    vShowSmaartInterface(false);
    PostUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(this), 0);
}

void CSystemGroupControlPanel::vOnRTAData(const MeasurementTrace& vecPoints, uint32_t ulSlot,
                                          int32_t lGainOffset)
{
    // Runs on the measurement stream's thread, so it must stay away from m_vecBandCopies, which
    // the main thread changes without a lock of its own.
    vFeedMeasurementTrace(*this, m_pcEQGraph, vecPoints, ulSlot, lGainOffset);
}
