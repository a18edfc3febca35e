/*
 * Creates four buttons and a list, lays them out relative to one another and paints the page title
 * above them. The constructor gives the controls a size but no place, so vResize has to run before
 * the page is laid out. A button does no work here: it only carries the core method it stands for.
 */
#include "ui/system/SystemSnapshotPanel.h"

#include "core/CoreMethods.h"
#include "graphics/DrawPrimitives.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/SnapshotListControl.h"

namespace
{
constexpr uint32_t SNAPSHOT_HIGHLIGHT = 0xFF009CBE;

// Moves a rectangle to x, y and keeps its size: 0,0,100,30 moved to 50,50 becomes 50,50,150,80.
CXPRect cSnapshotMovedTo(const CXPRect& r, int32_t x, int32_t y)
{
    return CXPRect{x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
}
} // namespace

CSystemSnapshotPanel::CSystemSnapshotPanel(CCore* pCore)
    : CBaseControlPanel(pCore), m_cTextStyle("Oxygen", CXPColour(0xFFFFFFFF), 8.0f)
{
    // All buttons share height, font and colour; only caption, core method and width differ.
    auto pcButton = [this](const char* pchCaption, int32_t nMethod, int32_t w)
    {
        auto* p = new CButtonControl(this, CXPRect{0, 0, iScale(w), iScale(30)},
                                     ParamRef{PARAMREF_CORE, 0, 0, nMethod, 0, 0}, nullptr, nullptr,
                                     SNAPSHOT_HIGHLIGHT, 2);
        p->m_strCaption = CXPString(pchCaption);
        p->m_iFontSize = 9;
        return p;
    };
    m_pcStoreButton = pcButton("Store", CORE_METHOD_STORE_SNAPSHOT, 100);
    m_pcDeleteButton = pcButton("Delete", CORE_METHOD_DELETE_SNAPSHOT, 100);
    m_pcRecallButton = pcButton("Recall", CORE_METHOD_RECALL_SNAPSHOT, 100);
    m_pcSnapshotList = new CSnapshotListControl(this, CXPRect{0, 0, iScale(300), iScale(250)},
                                                ParamRef{PARAMREF_CORE, 0, 0, 27, 0, 0}, 0);
    m_pcSnapshotList->m_cSelectionColour = CXPColour(SNAPSHOT_HIGHLIGHT);
    m_pcGlobalPresetButton = pcButton("Store Global Preset", CORE_METHOD_STORE_GLOBAL_PRESET, 200);
    // Enters the controls in the base panel's list, which it paints from and vDeleteControls works
    // on.
    m_vecControls = {m_pcStoreButton, m_pcDeleteButton, m_pcRecallButton, m_pcSnapshotList,
                     m_pcGlobalPresetButton};
}

CSystemSnapshotPanel::~CSystemSnapshotPanel()
{
    vDeleteControls();
}

// Each place is read from the control set before it, so the order of these steps matters. With
// iScale leaving numbers unchanged, Store spans 50 to 150, Recall 170 to 270 and Delete 290 to
// 390.
void CSystemSnapshotPanel::vResize(const CXPRect& cRect)
{
    // Store, Recall, Delete from left to right.
    m_pcStoreButton->vSetRect(cSnapshotMovedTo(m_pcStoreButton->cGetControlRect(), iScale(50), iScale(50)));
    const CXPRect rStore = m_pcStoreButton->cGetControlRect();
    m_pcRecallButton->vSetRect(
        cSnapshotMovedTo(m_pcRecallButton->cGetControlRect(), rStore.right + iScale(20), rStore.top));
    const CXPRect rRecall = m_pcRecallButton->cGetControlRect();
    m_pcDeleteButton->vSetRect(
        cSnapshotMovedTo(m_pcDeleteButton->cGetControlRect(), rRecall.right + iScale(20), rStore.top));
    // The list runs from Store's left to Delete's right edge.
    m_pcSnapshotList->vSetRect(CBaseControl::cNormalised(CXPRect{
        iScale(50), rStore.bottom + iScale(30), m_pcDeleteButton->cGetControlRect().right, iScale(500)}));
    m_pcGlobalPresetButton->vSetRect(
        cSnapshotMovedTo(m_pcGlobalPresetButton->cGetControlRect(), iScale(50),
                         m_pcSnapshotList->cGetControlRect().bottom + iScale(50)));
    CBaseControlPanel::vResize(cRect);
}

void CSystemSnapshotPanel::vPaint(IGraphicsContext& c, const CXPRect& rDirty)
{
    vDrawBackground(c, rDirty);
    // Replaces the size of 8 from the constructor with 14.
    m_cTextStyle.vSet("Oxygen", CXPColour(0xFFFFFFFF), 14.0f);
    vDrawText(c, CXPRect{iScale(50), iScale(20), iScale(250), iScale(40)}, CXPString("Oxygen"), 14,
              CXPString("System Snapshots"), 145, m_cTextStyle.m_cColour);
    // Comes last, so the controls are drawn over the background.
    CBaseControlPanel::vPaint(c, rDirty);
}
