#pragma once
// The module library browser of the device control panels: a collapsible tree of the libraries the
// core has scanned (libraries, their folders and sub-folders, and the modules in them), limited to
// the libraries whose manufacturer suits the panel's device, over an information box that shows the
// name, version and description of the selected library or module. A double click on a module that
// suits the device sends it to the device as the view's load-module command; one that does not is
// refused with a message. The tree and the box scroll on their own bars.
//
// Main thread only.

#include "ui/toolkit/ScrollableListControl.h"

#include <memory>
#include <string>
#include <vector>

class CDSPDevice;
class CModuleLibraryEntry;
class CModuleLibraryFolder;
class CModuleLibraryManufacturer;
class CXPImage;

// The core's library records as this view names them.
using CModuleLibrary = CModuleLibraryManufacturer;
using CModuleFolder = CModuleLibraryFolder;

// One row of the tree.
class CLibraryTreeItem
{
public:
    enum : int32_t
    {
        KIND_LIBRARY = 0,
        KIND_FOLDER = 1,
        KIND_MODULE = 2,
    };
    int32_t m_ulKind = KIND_LIBRARY;
    uint8_t m_bVisible = 0;
    uint8_t m_bCompatible = 1;
    uint32_t m_ulLevel = 0;
    const CModuleLibrary* m_pcLibrary = nullptr;
    const CModuleFolder* m_pcFolder = nullptr;
    const CModuleLibraryEntry* m_pcModule = nullptr;
    std::vector<CLibraryTreeItem*> m_vecChildren; // not owned
};

class CLibraryView : public CScrollableListControl
{
public:
    enum : int32_t
    {
        SCROLL_TREE = 1,
        SCROLL_INFO = 2,
    };
    static constexpr uint32_t USER_LIBRARY_ID = 100000;

    CLibraryView(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef, CDSPDevice* pDevice,
                 uint32_t ulStyle);
    ~CLibraryView() override;

    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    uint32_t ulGetRowCount() override;
    std::string strGetRowText(uint32_t ulRow) override;
    CXPRect cGetRowRect(uint32_t ulLine) override;

    // The rows built again from the core's library (selection, library name and offsets kept).
    void vRebuild();
    // Keeps the tree's (SCROLL_TREE) or the information box's (SCROLL_INFO) offset in its content.
    void vClampScrollOffset(int32_t nWhich);
    bool bIsLibraryCompatible(int32_t lManufacturerId) const;
    bool bIsModuleCompatible(const CModuleLibraryEntry& cModule) const;

    // ---- Geometry (panel coordinates)
    int32_t nRowHeight() const;
    int32_t nInfoHeight() const;
    int32_t nBarWidth() const;
    CXPRect cGetTreeRect() const;
    CXPRect cGetInfoRect() const;
    int32_t nGetTreeContentHeight();
    int32_t nGetInfoContentHeight();
    bool bTreeBarShown();
    bool bInfoBarShown();
    // The row shown on visible line n (null past the last visible row).
    CLibraryTreeItem* pcGetLineItem(uint32_t ulLine);
    // The information title and text for the selection.
    std::string strGetInfoTitle();
    std::string strGetInfoText();

    // ---- Members, in order
    std::vector<std::unique_ptr<CLibraryTreeItem>> m_vecItems;
    CDSPDevice* m_pcDevice;
    uint8_t m_bPressed = 0;
    std::string m_strSelectedLibrary;
    int32_t m_nListScroll = 0;
    int32_t m_nInfoScroll = 0;
    uint8_t m_bListThumbDrag = 0;
    uint8_t m_bInfoThumbDrag = 0;
    int32_t m_nListScrollAtPress = 0;
    int32_t m_nInfoScrollAtPress = 0;
    CXPPoint m_cListPressPoint;
    CXPPoint m_cInfoPressPoint;

private:
    struct CBar
    {
        CXPRect rBar, rUp, rDown, rThumb, rPageUp, rPageDown;
    };
    CBar cGetBar(const CXPRect& rArea, int32_t nOffset, int32_t nContent) const;
    void vBuildRows();
    void vAddFolder(const CModuleLibrary* pLibrary, const CModuleFolder* pFolder, uint32_t ulLevel,
                    CLibraryTreeItem* pParent);
    // A press on an arrow box or page area of either bar; true when it hit one.
    bool bScrollBarPress(const CXPPoint& p, bool bArrowsOnly, std::vector<CXPRect>& vecDirty);
    bool bShowsFactoryIcon(const CModuleLibrary* pLibrary) const;
    // The visible line under the point, or -1.
    int32_t nLineAt(const CXPPoint& p);
};
