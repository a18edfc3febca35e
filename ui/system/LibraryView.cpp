/*
 * Lists the module libraries that suit a device as a collapsible tree with an info box below, and
 * sends a module's data on a double click. vBuildRows fills m_vecItems, which owns the rows depth
 * first, while m_vecChildren links them by plain pointers. Opening and closing only flips
 * m_bVisible, so a line number counts visible rows and differs from an index into m_vecItems;
 * m_nSelectedRow is a line number. Bars, hit tests and drawing derive from these flags and the two
 * scroll offsets, so vClampScrollOffset has to follow a change in the visible rows.
 */
#include "ui/system/LibraryView.h"

#include "core/Core.h"
#include "core/DSPDevice.h"
#include "core/ModuleLibraryManufacturer.h"
#include "core/ModuleLibraryScan.h"
#include "foundation/PlatformServices.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <algorithm>

namespace
{
// The step for arrow clicks and the wheel, not scaled with fScale.
constexpr int32_t LIBRARY_ARROW_STEP = 14;
// Libraries with this id do not get the factory icon, see bShowsFactoryIcon.
constexpr int32_t OTHER_FACTORY_ID = 613857;

// The factory icon every library view shares: the first view loads it, the last frees it.
CXPImage* s_pcFactoryIcon = nullptr;
int s_nLibraryViews = 0;

int32_t nLibTrunc(float f)
{
    return static_cast<int32_t>(f);
}

// Replaces the alpha, so the background colour 0xD9000000 is painted fully opaque.
CGfxColour cLibOpaque(const CXPColour& c)
{
    return CXPColour(0xFF, c.m_ucRed, c.m_ucGreen, c.m_ucBlue).cGetDeviceRGB();
}

int32_t nLibClamp(int64_t ll, int64_t llMax)
{
    // The upper limit is applied first, so a negative llMax, as with content shorter than its
    // area, still ends at 0. With a limit of 200, 250 gives 200 and -5 gives 0.
    if (ll > llMax)
        ll = llMax;
    if (ll < 0)
        ll = 0;
    return static_cast<int32_t>(ll);
}
} // namespace

CLibraryView::CLibraryView(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                           CDSPDevice* pDevice, uint32_t ulStyle)
    : CScrollableListControl(pPanel, cRect, cRef, ulStyle), m_pcDevice(pDevice)
{
    m_cTextColour = CXPColour(0xFFFFFFFF);
    m_cBorderColour = CXPColour(0xFFFFFFFF);
    m_cBackgroundColour = CXPColour(0xD9000000);
    m_cSelectionColour = CXPColour(pPanel ? pPanel->ulGetHighlightColour() : 0xFF009CBE);
    m_cTextStyle.vSet("Oxygen", m_cTextColour, 11.0f);
    m_nSelectedRow = 0;
    if (s_nLibraryViews++ == 0)
        s_pcFactoryIcon = new CXPImage("Factory_Icon");
    // Needs m_pcDevice, which decides the libraries listed and the modules marked compatible.
    vBuildRows();
    // Opened over a view's controls: its rows take the presses inside it.
    if (pPanel)
        pPanel->vAddPopupControl(this);
}

CLibraryView::~CLibraryView()
{
    // The panel must not keep a pointer to this view once it is gone.
    if (m_pcPanel)
        m_pcPanel->vRemovePopupControl(this);
    if (--s_nLibraryViews == 0)
    {
        delete s_pcFactoryIcon;
        s_pcFactoryIcon = nullptr;
    }
}

// ---------------------------------------------------------------- compatibility and rows

bool CLibraryView::bIsLibraryCompatible(int32_t lId) const
{
    // These two libraries are listed for any device, and even when there is none.
    if (lId == static_cast<int32_t>(USER_LIBRARY_ID) || lId == 919211)
        return true;
    if (!m_pcDevice)
        return false;
    // These devices get every library. For the others the switch below ties a library id to one
    // kind of device, so 460295 is listed only if bIsWENDevice holds.
    if (m_pcDevice->bIsQVLDevice() || m_pcDevice->bIsOKTDevice())
        return true;
    switch (lId)
    {
    case 460295:
        return m_pcDevice->bIsWENDevice();
    case 257822:
        return m_pcDevice->bIsLumenyDevice();
    case 866424:
        return m_pcDevice->bIsValumyDevice();
    case 793290:
        return m_pcDevice->bIsBraskNineDevice();
    case 392375:
        return m_pcDevice->bIsModel321();
    default:
        return false;
    }
}

bool CLibraryView::bIsModuleCompatible(const CModuleLibraryEntry& cModule) const
{
    if (!m_pcDevice)
        return false;
    // One capability bit per device family, with family 8 split by its outputs. Capabilities of
    // 0x05 fit family 2 and a family 8 device without lettered outputs, but not family 5 or 6.
    const uint32_t f = cModule.m_ulCapabilities;
    switch (m_pcDevice->ulGetDeviceFamily())
    {
    case 2:
        return (f & 0x01) != 0;
    case 5:
        return (f & 0x02) != 0;
    case 6:
        return (f & 0x08) != 0;
    case 8:
        return (f & (m_pcDevice->bHasLetteredOutputs() ? 0x10u : 0x04u)) != 0;
    default:
        return false;
    }
}

// Adds the folder's own row, then its modules, then each sub-folder by recursion, so descendants
// directly follow their ancestor in m_vecItems. Drawing and line counting rely on that order.
// pParent must not be null.
void CLibraryView::vAddFolder(const CModuleLibrary* pLibrary, const CModuleFolder* pFolder, uint32_t ulLevel,
                              CLibraryTreeItem* pParent)
{
    auto pItem = std::make_unique<CLibraryTreeItem>();
    pItem->m_ulKind = CLibraryTreeItem::KIND_FOLDER;
    pItem->m_ulLevel = ulLevel;
    pItem->m_pcLibrary = pLibrary;
    pItem->m_pcFolder = pFolder;
    // Taken before the unique_ptr is moved away. It stays valid while m_vecItems grows, because
    // only the owning pointers are relocated, not the items.
    CLibraryTreeItem* pFolderItem = pItem.get();
    pParent->m_vecChildren.push_back(pFolderItem);
    m_vecItems.push_back(std::move(pItem));
    // Modules before the sub-folders of the same folder.
    for (const CModuleLibraryEntry* pModule : pFolder->m_vecEntries)
    {
        if (!pModule)
            continue;
        auto pRow = std::make_unique<CLibraryTreeItem>();
        pRow->m_ulKind = CLibraryTreeItem::KIND_MODULE;
        pRow->m_ulLevel = ulLevel + 1;
        pRow->m_pcLibrary = pLibrary;
        pRow->m_pcFolder = pFolder;
        pRow->m_pcModule = pModule;
        // An incompatible module stays in the list; it is drawn in grey and refused on a double
        // click.
        pRow->m_bCompatible = bIsModuleCompatible(*pModule) ? 1 : 0;
        pFolderItem->m_vecChildren.push_back(pRow.get());
        m_vecItems.push_back(std::move(pRow));
    }
    for (const CModuleFolder* pSub : pFolder->m_vecFolders)
        if (pSub)
            vAddFolder(pLibrary, pSub, ulLevel + 1, pFolderItem);
}

void CLibraryView::vBuildRows()
{
    // Without a core the list stays empty. Rows are appended, which is why vRebuild clears the old
    // ones first.
    if (!g_pCore)
        return;
    for (const CModuleLibrary* pLibrary : g_pCore->m_vecModuleLibrary)
    {
        // A library that does not fit is left out with all its folders, unlike a single module
        // that does not fit.
        if (!pLibrary || !bIsLibraryCompatible(pLibrary->m_lManufacturerId))
            continue;
        auto pItem = std::make_unique<CLibraryTreeItem>();
        pItem->m_ulKind = CLibraryTreeItem::KIND_LIBRARY;
        pItem->m_bVisible = 1;
        pItem->m_pcLibrary = pLibrary;
        CLibraryTreeItem* pLibraryItem = pItem.get();
        m_vecItems.push_back(std::move(pItem));
        for (const CModuleFolder* pFolder : pLibrary->m_vecFolders)
            if (pFolder)
                vAddFolder(pLibrary, pFolder, 1, pLibraryItem);
    }
}

void CLibraryView::vRebuild()
{
    // Pointers from pcGetLineItem are invalid after this, and the open or closed state is lost
    // with the rows.
    m_vecItems.clear();
    vBuildRows();
}

uint32_t CLibraryView::ulGetRowCount()
{
    // The number of lines in the list, not the size of m_vecItems, since rows under a closed item
    // do not count.
    return static_cast<uint32_t>(std::count_if(m_vecItems.begin(), m_vecItems.end(),
                                               [](const auto& p) { return p->m_bVisible == 1; }));
}

std::string CLibraryView::strGetRowText(uint32_t ulRow)
{
    // ulRow is an index into m_vecItems, hidden rows included, and not a line number.
    if (ulRow >= m_vecItems.size())
        return std::string();
    const CLibraryTreeItem& r = *m_vecItems[ulRow];
    switch (r.m_ulKind)
    {
    case CLibraryTreeItem::KIND_LIBRARY:
        return r.m_pcLibrary ? r.m_pcLibrary->m_strName : std::string();
    case CLibraryTreeItem::KIND_FOLDER:
        return r.m_pcFolder ? r.m_pcFolder->m_strName : std::string();
    default:
        return r.m_pcModule ? r.m_pcModule->m_strName : std::string();
    }
}

CLibraryTreeItem* CLibraryView::pcGetLineItem(uint32_t ulLine)
{
    uint32_t n = 0;
    for (const auto& p : m_vecItems)
        if (p->m_bVisible == 1 && n++ == ulLine)
            return p.get();
    return nullptr;
}

CXPRect CLibraryView::cOnParamChanged(const CParamValue& cValue)
{
    return cListChanged(cValue);
}

// ---------------------------------------------------------------- geometry

int32_t CLibraryView::nRowHeight() const
{
    // Truncated, so at a scale of 1.25 the 17.5 becomes 17.
    return nLibTrunc(14 * fScale());
}

int32_t CLibraryView::nInfoHeight() const
{
    return nLibTrunc(102 * fScale());
}

int32_t CLibraryView::nBarWidth() const
{
    return nLibTrunc(15 * fScale());
}

CXPRect CLibraryView::cGetTreeRect() const
{
    return CXPRect{m_cRect.left, m_cRect.top, m_cRect.right, m_cRect.bottom - nInfoHeight()};
}

CXPRect CLibraryView::cGetInfoRect() const
{
    return CXPRect{m_cRect.left, m_cRect.bottom - nInfoHeight(), m_cRect.right, m_cRect.bottom};
}

int32_t CLibraryView::nGetTreeContentHeight()
{
    return static_cast<int32_t>(ulGetRowCount()) * nRowHeight() +
           nLibTrunc(static_cast<float>(std::max(0, m_nContentMargin)) * fScale());
}

bool CLibraryView::bTreeBarShown()
{
    // The comparison is strict: content that fits exactly needs no bar.
    return (m_cRect.bottom - m_cRect.top - nInfoHeight()) < nGetTreeContentHeight();
}

CXPRect CLibraryView::cGetRowRect(uint32_t ulLine)
{
    const int32_t R = nRowHeight();
    const int32_t nTop = m_cRect.top + 2 + static_cast<int32_t>(ulLine) * R - m_nListScroll;
    // Rows stop short of the bar, which keeps a press on the bar from hitting a row.
    return CXPRect{m_cRect.left + 1, nTop, m_cRect.right - 1 - (bTreeBarShown() ? nBarWidth() : 0), nTop + R};
}

namespace
{
// A module's texts can come from a unit's fixed-width record, which keeps the field's trailing zero
// bytes; the box shows the text before them.
std::string strUpToZero(const std::string& s)
{
    // Without a zero byte find gives npos, and substr then returns the whole text.
    return s.substr(0, s.find('\0'));
}
} // namespace

std::string CLibraryView::strGetInfoTitle()
{
    const CLibraryTreeItem* p = pcGetLineItem(static_cast<uint32_t>(m_nSelectedRow));
    // A selected module wins. Otherwise the library of the last pressed row is looked up by name
    // and the first match counts; a name "Basic" with version "2.1" gives "Basic v2.1". Before any
    // press the stored name is empty and matches nothing.
    if (p && p->m_ulKind == CLibraryTreeItem::KIND_MODULE && p->m_pcModule)
        return strUpToZero(p->m_pcModule->m_strName);
    if (g_pCore)
        for (const CModuleLibrary* pLibrary : g_pCore->m_vecModuleLibrary)
            if (pLibrary && pLibrary->m_strName == m_strSelectedLibrary && !m_strSelectedLibrary.empty())
                return pLibrary->m_strVersion.empty() ? pLibrary->m_strName
                                                      : pLibrary->m_strName + " v" + pLibrary->m_strVersion;
    return std::string();
}

std::string CLibraryView::strGetInfoText()
{
    const CLibraryTreeItem* p = pcGetLineItem(static_cast<uint32_t>(m_nSelectedRow));
    // The same choice as in strGetInfoTitle, so that title and notes describe the same thing.
    if (p && p->m_ulKind == CLibraryTreeItem::KIND_MODULE && p->m_pcModule)
        return strUpToZero(p->m_pcModule->m_strNotes);
    if (g_pCore)
        for (const CModuleLibrary* pLibrary : g_pCore->m_vecModuleLibrary)
            if (pLibrary && pLibrary->m_strName == m_strSelectedLibrary && !m_strSelectedLibrary.empty())
                return pLibrary->m_strVersionNotes;
    return std::string();
}

int32_t CLibraryView::nGetInfoContentHeight()
{
    const float s = fScale();
    // The width leaves out the bar whether it shows or not. bInfoBarShown depends on this height,
    // so the text must not wrap differently once the bar appears.
    const CXPRect rText{m_cRect.left + 8, 0, m_cRect.right - 1 - nBarWidth(), 100000};
    return nGetTextHeight(rText, CXPString("Oxygen"), nLibTrunc(12 * s), CXPString(strGetInfoText()), 257,
                          m_cTextColour) +
           nLibTrunc(25 * s) + nLibTrunc(5 * s);
}

bool CLibraryView::bInfoBarShown()
{
    return nInfoHeight() < nGetInfoContentHeight();
}

CLibraryView::CBar CLibraryView::cGetBar(const CXPRect& a, int32_t nOffset, int32_t nContent) const
{
    const int32_t B = nBarWidth();
    const int32_t h = a.bottom - a.top;
    // The track lies between the two arrows, each as high as the bar is wide. With height 200, bar
    // 15, content 400 and offset 100 the track is 170, and the thumb is 85 long and starts 15 + 42
    // = 57 down. At the largest offset, 200, it ends exactly at the lower arrow.
    const float fTrack = static_cast<float>(h - 2 * B);
    // At least 1, because the thumb's place and length are divided by it.
    const float fContent = static_cast<float>(std::max(1, nContent));
    CBar c;
    c.rBar = CXPRect{a.right - B, a.top, a.right, a.bottom};
    c.rUp = CXPRect{a.right - B, a.top, a.right, a.top + B};
    c.rDown = CXPRect{a.right - B, a.bottom - B, a.right, a.bottom};
    const int32_t nThumbTop = a.top + B + nLibTrunc(static_cast<float>(nOffset) / fContent * fTrack);
    const int32_t nThumbLength = nLibTrunc(static_cast<float>(h) / fContent * fTrack);
    c.rThumb = CXPRect{a.right - B + 1, nThumbTop, a.right - 2, nThumbTop + nThumbLength};
    c.rPageUp = CXPRect{a.right - B, c.rUp.bottom, a.right, c.rThumb.top};
    c.rPageDown = CXPRect{a.right - B, c.rThumb.bottom, a.right, c.rDown.top};
    return c;
}

void CLibraryView::vClampScrollOffset(int32_t nWhich)
{
    if (nWhich == SCROLL_TREE)
    {
        // Content shorter than the area goes back to 0. Otherwise the offset stops where the
        // content's end meets the bottom: content 300 in a height of 200 allows at most 100.
        const int32_t h = m_cRect.bottom - m_cRect.top - nInfoHeight();
        const int32_t c = nGetTreeContentHeight();
        if (c < h || m_nListScroll < 0)
            m_nListScroll = 0;
        else if (m_nListScroll + h > c)
            m_nListScroll = c - h;
        // Closing an item can leave the selection past the last line; it then returns to the
        // first. The unsigned cast catches a negative row as well.
        if (static_cast<uint32_t>(m_nSelectedRow) >= ulGetRowCount())
            m_nSelectedRow = 0;
    }
    else if (nWhich == SCROLL_INFO)
    {
        const int32_t h = nInfoHeight();
        const int32_t c = nGetInfoContentHeight();
        if (c < h || m_nInfoScroll < 0)
            m_nInfoScroll = 0;
        else if (m_nInfoScroll + h > c)
            m_nInfoScroll = c - h;
    }
}

bool CLibraryView::bShowsFactoryIcon(const CModuleLibrary* pLibrary) const
{
    if (!pLibrary || pLibrary->m_lManufacturerId == static_cast<int32_t>(USER_LIBRARY_ID) ||
        pLibrary->m_lManufacturerId == OTHER_FACTORY_ID)
        return false;
    return bIsKnownManufacturerID(std::to_string(pLibrary->m_lManufacturerId));
}

// ---------------------------------------------------------------- drawing

void CLibraryView::vDraw(IGraphicsContext& c, const CXPRect&)
{
    if (!bIsVisible())
        return;
    const float s = fScale();
    const int32_t R = nRowHeight();
    const int32_t H = nInfoHeight();
    const CXPRect rInfo = cGetInfoRect();
    // Fills an area and strokes its border. The info box's frame is painted over the lower end of
    // the frame around the whole view.
    auto vFrame = [&](const CXPRect& r)
    {
        const double w = r.right - r.left, h = r.bottom - r.top;
        c.vSetFillColour(cLibOpaque(m_cBackgroundColour));
        c.vFillRect(CGfxRect{r.left + 0.5, r.top + 0.5, w, h});
        c.vSetStrokeColour(cLibOpaque(m_cBorderColour));
        c.vSetLineWidth(4.0);
        c.vStrokeRect(CGfxRect{r.left + 0.5, r.top + 0.5, w - 1.0, h - 1.0});
    };
    c.vSaveGState();
    c.vClipToRect(cGfxRect(m_cRect));
    vFrame(m_cRect);
    vFrame(rInfo);

    // Keeps rows that are partly scrolled out from painting over the border and the info box.
    c.vClipToRect(CGfxRect{m_cRect.left + 2.0, m_cRect.top + 2.0, m_cRect.right - m_cRect.left - 4.0,
                           static_cast<double>(m_cRect.bottom - m_cRect.top - H - 4)});
    if (!m_vecItems.empty() && static_cast<uint32_t>(m_nSelectedRow) > m_vecItems.size() - 1)
        m_nSelectedRow = static_cast<int32_t>(m_vecItems.size() - 1);
    const int32_t u = nLibTrunc(8 * s);
    uint32_t ulLine = 0;
    for (const auto& p : m_vecItems)
    {
        if (p->m_bVisible != 1)
            continue;
        CXPRect r = cGetRowRect(ulLine);
        // The selection covers the full row width, so it is painted before the indent is added to
        // r.left.
        if (ulLine == static_cast<uint32_t>(m_nSelectedRow))
            vFillSelection(c, r);
        const CXPRect rRow = r;
        // Each level indents by 8 scaled pixels, and one step more leaves room for the triangle:
        // level 2 at scale 1 starts 24 in.
        r.left += u * static_cast<int32_t>(p->m_ulLevel + 1);
        if (p->m_ulKind != CLibraryTreeItem::KIND_MODULE)
        {
            // The first child speaks for its siblings, since the children of one item are shown
            // and hidden together.
            const bool bOpen = !p->m_vecChildren.empty() && p->m_vecChildren.front()->m_bVisible == 1;
            const double x = r.left - u * 0.5 + 3, y = r.top + (r.bottom - r.top) * 0.5;
            // With u = 8 these are 4 and 2: an open item gets a triangle 8 wide and 4 high
            // pointing down, a closed one 4 wide and 8 high pointing right.
            const double h = u / 2, q = 0.5 * h;
            c.vBeginPath();
            if (bOpen)
            {
                c.vMoveTo(x - h, y - q);
                c.vAddLineTo(x + h, y - q);
                c.vAddLineTo(x, y + q);
            }
            else
            {
                c.vMoveTo(x - q, y - h);
                c.vAddLineTo(x - q, y + h);
                c.vAddLineTo(x + q, y);
            }
            c.vClosePath();
            c.vSetFillColour(CGfxColour{1.0, 1.0, 1.0, 1.0});
            c.vFillPath(EFillRule::NonZero);
        }
        if (p->m_ulKind == CLibraryTreeItem::KIND_LIBRARY && s_pcFactoryIcon &&
            bShowsFactoryIcon(p->m_pcLibrary))
        {
            const int32_t nSide = rRow.bottom - rRow.top;
            s_pcFactoryIcon->vDraw(c, CXPRect{rRow.right - 1 - nSide, rRow.top, rRow.right - 1, rRow.bottom});
        }
        // p is a reference into the vector, so its address gives the index that strGetRowText
        // expects; ulLine would name the wrong item once a row above is hidden.
        vDrawText(c, r, CXPString("Oxygen"), nLibTrunc(12 * s),
                  CXPString(strGetRowText(static_cast<uint32_t>(&p - m_vecItems.data()))), 161,
                  p->m_bCompatible ? m_cTextColour : CXPColour(0xFF555555));
        ++ulLine;
    }
    if (bTreeBarShown())
    {
        const CBar b = cGetBar(cGetTreeRect(), m_nListScroll, nGetTreeContentHeight());
        vDrawVerticalScrollBar(c, m_cRect, b.rBar, b.rUp, b.rDown, b.rThumb, m_cSelectionColour,
                               m_cBorderColour, m_bListThumbDrag != 0);
    }
    // Ends the tree's clip, which would otherwise cut off the info box as well.
    c.vRestoreGState();

    c.vSaveGState();
    c.vClipToRect(cGfxRect(rInfo));
    const int32_t B = nBarWidth();
    // Title and notes both move up by m_nInfoScroll, and the clip on rInfo hides what leaves the
    // box.
    const int32_t nTitleTop = rInfo.top + 2 + 2 * nLibTrunc(5 * s) - m_nInfoScroll;
    vDrawText(c, CXPRect{m_cRect.left + 8, nTitleTop, m_cRect.right - 1 - B, nTitleTop + nLibTrunc(25 * s)},
              CXPString("Oxygen"), nLibTrunc(12 * s), CXPString(strGetInfoTitle()), 273, m_cSelectionColour);
    const int32_t nTextTop = rInfo.top + 2 + nLibTrunc(25 * s) - m_nInfoScroll;
    vDrawText(c,
              CXPRect{m_cRect.left + 8, nTextTop, m_cRect.right - 1 - B, nTextTop + nGetInfoContentHeight()},
              CXPString("Oxygen"), nLibTrunc(12 * s), CXPString(strGetInfoText()), 289, m_cTextColour);
    // Null when the list is empty. The caption below keeps to the bottom two row heights of the
    // view and does not scroll with the notes.
    const CLibraryTreeItem* pSelected = pcGetLineItem(static_cast<uint32_t>(m_nSelectedRow));
    if (pSelected && pSelected->m_ulKind == CLibraryTreeItem::KIND_LIBRARY &&
        bShowsFactoryIcon(pSelected->m_pcLibrary))
    {
        const CXPRect rFactory{m_cRect.left + 10, m_cRect.bottom - 2 * R, m_cRect.right - 10, m_cRect.bottom};
        vDrawText(c, rFactory, m_cTextStyle.m_strFontName, nLibTrunc(m_cTextStyle.m_iSize / 100 * s),
                  CXPString("Factory Modules from Manufacturer"), 17, m_cTextColour);
        if (s_pcFactoryIcon)
            s_pcFactoryIcon->vDraw(
                c, CXPRect{rFactory.right - R, rFactory.top, rFactory.right, rFactory.top + R});
    }
    if (bInfoBarShown())
    {
        const CBar b = cGetBar(rInfo, m_nInfoScroll, nGetInfoContentHeight());
        vDrawVerticalScrollBar(c, rInfo, b.rBar, b.rUp, b.rDown, b.rThumb, m_cSelectionColour,
                               m_cBorderColour, m_bInfoThumbDrag != 0);
    }
    c.vRestoreGState();
}

// ---------------------------------------------------------------- mouse

int32_t CLibraryView::nLineAt(const CXPPoint& p)
{
    // Also tests rows that are scrolled out of sight, so the caller has to check the tree area
    // first.
    const uint32_t n = ulGetRowCount();
    for (uint32_t i = 0; i < n; ++i)
        if (bRectContains(cGetRowRect(i), p))
            return static_cast<int32_t>(i);
    return -1;
}

// Handles a press on either bar and returns true if it was used. With bArrowsOnly the thumb and
// the page areas do not react.
bool CLibraryView::bScrollBarPress(const CXPPoint& p, bool bArrowsOnly, std::vector<CXPRect>& vecDirty)
{
    struct CArea
    {
        bool bShown;
        CXPRect rArea;
        int32_t* pnOffset;
        int32_t nContent;
        int32_t nWhich;
        uint8_t* pbDrag;
        int32_t* pnAtPress;
        CXPPoint* pcPressPoint;
    };
    // Each entry points at the members of its own area, so one loop serves both bars. Visibility
    // and content heights are taken before an offset changes.
    const CArea aAreas[] = {
        {bTreeBarShown(), cGetTreeRect(), &m_nListScroll, nGetTreeContentHeight(), SCROLL_TREE,
         &m_bListThumbDrag, &m_nListScrollAtPress, &m_cListPressPoint},
        {bInfoBarShown(), cGetInfoRect(), &m_nInfoScroll, nGetInfoContentHeight(), SCROLL_INFO,
         &m_bInfoThumbDrag, &m_nInfoScrollAtPress, &m_cInfoPressPoint},
    };
    const int32_t nPage = m_cRect.bottom - m_cRect.top;
    for (const CArea& a : aAreas)
    {
        if (!a.bShown)
            continue;
        const CBar b = cGetBar(a.rArea, *a.pnOffset, a.nContent);
        int32_t nStep = 0;
        if (bRectContains(b.rUp, p))
            nStep = -LIBRARY_ARROW_STEP;
        else if (bRectContains(b.rDown, p))
            nStep = LIBRARY_ARROW_STEP;
        else if (!bArrowsOnly && bRectContains(b.rThumb, p))
        {
            *a.pbDrag = 1;
            *a.pnAtPress = *a.pnOffset;
            *a.pcPressPoint = p;
            // Nothing scrolls yet: the offset and point just stored are the base from which
            // MOUSE_MOVE calculates.
            vecDirty.push_back(m_cRect);
            return true;
        }
        else if (!bArrowsOnly && bRectContains(b.rPageUp, p))
            nStep = -nPage;
        else if (!bArrowsOnly && bRectContains(b.rPageDown, p))
            nStep = nPage;
        // The lower end is held at 0 here and the upper end by vClampScrollOffset: from offset 5
        // the up arrow gives 5 - 14 = -9, and so 0.
        if (nStep != 0)
        {
            *a.pnOffset = std::max(0, *a.pnOffset + nStep);
            vClampScrollOffset(a.nWhich);
            vecDirty.push_back(m_cRect);
            return true;
        }
    }
    return false;
}

void CLibraryView::vOnMouse(int32_t nType, const CXPPoint& p, int32_t, std::vector<CXPRect>& vecDirty,
                            int32_t nWheel)
{
    // Guards only presses and double clicks. Moves and the release are handled regardless, so a
    // drag under way can still end.
    const bool bEditable = bIsEnabled(m_cParamRef);
    const CXPRect rTree = cGetTreeRect();
    // Selects the row under the pointer and returns it. Outside the tree, on its bar or below the
    // last row it returns null and keeps the old selection.
    auto pcSelectLineAt = [&]() -> CLibraryTreeItem*
    {
        if (!bIsVisible() || m_bListThumbDrag || !bRectContains(rTree, p))
            return nullptr;
        vecDirty.push_back(m_cRect);
        const int32_t n = nLineAt(p);
        if (n < 0)
            return nullptr;
        m_nSelectedRow = n;
        vecDirty.push_back(m_cRect);
        return pcGetLineItem(static_cast<uint32_t>(n));
    };
    switch (nType)
    {
    case MOUSE_LEFT_DOWN:
    {
        // A second press before the release is ignored.
        if (!bEditable || m_bPressed)
            break;
        m_bPressed = 1;
        // The bars come first: a press they use neither selects nor opens a row.
        if (!bScrollBarPress(p, false, vecDirty))
        {
            if (CLibraryTreeItem* pItem = pcSelectLineAt())
            {
                // An item without children can be selected, but there is nothing to open.
                if (pItem->m_ulKind != CLibraryTreeItem::KIND_MODULE && !pItem->m_vecChildren.empty())
                {
                    if (pItem->m_vecChildren.front()->m_bVisible == 1)
                    {
                        // Collapsing hides every row below the item, however deep.
                        std::vector<CLibraryTreeItem*> vecStack(pItem->m_vecChildren);
                        // The stack starts as a copy of the child list, so the tree itself is not
                        // altered. If only direct children were hidden, the rows of an open
                        // sub-folder would stay in the list. Opening the item later shows just its
                        // direct children, because the deeper flags are cleared here.
                        while (!vecStack.empty())
                        {
                            CLibraryTreeItem* pChild = vecStack.back();
                            vecStack.pop_back();
                            pChild->m_bVisible = 0;
                            vecStack.insert(vecStack.end(), pChild->m_vecChildren.begin(),
                                            pChild->m_vecChildren.end());
                        }
                    }
                    else
                        for (CLibraryTreeItem* pChild : pItem->m_vecChildren)
                            pChild->m_bVisible = 1;
                }
                // Kept as text and not as a pointer, so it outlives the rows when vRebuild drops
                // them.
                m_strSelectedLibrary = pItem->m_pcLibrary ? pItem->m_pcLibrary->m_strName : std::string();
                // The tree goes first: it can reset the selected row, which decides the info text
                // whose height the second call measures.
                vClampScrollOffset(SCROLL_TREE);
                vClampScrollOffset(SCROLL_INFO);
            }
        }
        // Taken even when the press hit neither a bar nor a row, since m_bPressed is set in that
        // case too and waits for the release.
        if (m_pcPanel)
            m_pcPanel->m_pcCaptureControl = this;
        break;
    }
    case MOUSE_LEFT_UP:
        // The capture is given back even when editing was refused meanwhile.
        if (m_bListThumbDrag || m_bInfoThumbDrag)
            vecDirty.push_back(m_cRect);
        m_bListThumbDrag = 0;
        m_bInfoThumbDrag = 0;
        vReleasePress(vecDirty, m_bPressed);
        break;
    case MOUSE_MOVE:
    {
        const int32_t B = nBarWidth();
        if (m_bListThumbDrag)
        {
            const int32_t h = rTree.bottom - rTree.top;
            const int32_t c = nGetTreeContentHeight();
            // At least 1 because it is a divisor, for an area no taller than its two arrows.
            const int32_t nTrack = std::max(1, h - 2 * B);
            // Measured from the press point and not from the last move, so rounding does not build
            // up. With content 400 and a track of 170, 17 pixels down scroll by 17 * 400 / 170 =
            // 40. The product is formed in 64 bits so that long content cannot overflow it.
            m_nListScroll = nLibClamp(
                m_nListScrollAtPress + static_cast<int64_t>(p.y - m_cListPressPoint.y) * c / nTrack, c - h);
            vecDirty.push_back(m_cRect);
        }
        if (m_bInfoThumbDrag)
        {
            const int32_t h = nInfoHeight();
            const int32_t c = nGetInfoContentHeight();
            const int32_t nTrack = std::max(1, h - 2 * B);
            // The same calculation as for the tree, based on the info box's own press values.
            m_nInfoScroll = nLibClamp(
                m_nInfoScrollAtPress + static_cast<int64_t>(p.y - m_cInfoPressPoint.y) * c / nTrack, c - h);
            vecDirty.push_back(m_cRect);
        }
        break;
    }
    case MOUSE_WHEEL:
        // Only the area under the pointer scrolls, and only while its bar shows; without a bar
        // there is nothing to scroll to.
        if (bRectContains(rTree, p) && bTreeBarShown())
            m_nListScroll =
                nLibClamp(static_cast<int64_t>(m_nListScroll) + llWheelScroll(nWheel, LIBRARY_ARROW_STEP),
                          nGetTreeContentHeight() - (rTree.bottom - rTree.top));
        else if (bRectContains(cGetInfoRect(), p) && bInfoBarShown())
            m_nInfoScroll =
                nLibClamp(static_cast<int64_t>(m_nInfoScroll) + llWheelScroll(nWheel, LIBRARY_ARROW_STEP),
                          nGetInfoContentHeight() - nInfoHeight());
        vecDirty.push_back(m_cRect);
        break;
    case MOUSE_DOUBLE_CLICK:
    {
        if (!bEditable)
            break;
        // The double click counts as a press of its own, which the next MOUSE_LEFT_UP ends.
        m_bPressed = 1;
        // Fast clicks on an arrow keep scrolling, but no drag or page step starts here. Rows end
        // before the bar, so pcSelectLineAt then finds none and nothing is sent.
        bScrollBarPress(p, true, vecDirty);
        if (m_pcPanel)
            m_pcPanel->m_pcCaptureControl = this;
        CLibraryTreeItem* pItem = pcSelectLineAt();
        // Libraries and folders open and close on the single press, so only a module goes further.
        // The selection has already moved by now.
        if (!pItem || pItem->m_ulKind != CLibraryTreeItem::KIND_MODULE || !pItem->m_pcModule)
            break;
        // Compatibility was settled when the rows were built and is not worked out again here.
        if (pItem->m_bCompatible)
            vExecute(cMakeTextValue(m_cParamRef, CXPString(pItem->m_pcModule->m_strData)), vecDirty);
        else
            bShowMessageBox(CXPString("This module is incompatible with this device."), 0);
        break;
    }
    default:
        break;
    }
}
