#pragma once
// The system-view object of one link group (type 3, reference {-4, link, -4, 0, 0, 0}): a blue box
// with the link's name, its member count in the lower right corner, and a link image while every
// member is online (a warning image otherwise). It stores its position when a drag ends and carries
// out the commands of its context menu.

#include "ui/system/MoveableObjectControl.h"
#include "ui/toolkit/EditDelegate.h"

class CImageControl;

class CLinkObjectControl;

// The rename editor's delegate of a link object: its commit reaches CLinkObjectControl::vCommitName while the
// object lives.
class LinkObjectControlDelegate : public CEditDelegate
{
public:
    explicit LinkObjectControlDelegate(CLinkObjectControl* pParent);
    ~LinkObjectControlDelegate() override;
};

class CLinkObjectControl : public CMoveableObjectControl
{
public:
    // Tags of the link's context menu.
    enum : int32_t
    {
        MENU_SHOW_MEMBERS = 1,
        MENU_ADD_REMOVE_ITEMS = 2,
        MENU_DELETE_LINK = 3,
        MENU_RENAME_LINK = 4,
    };

    CLinkObjectControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef, CXPImage* pIcon,
                       uint32_t ulColour, uint32_t ulStyle);
    ~CLinkObjectControl() override;

    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    void vBeginRename() override;
    // An empty name is refused; a longer one is cut to its first 64 characters.
    void vCommitName(const CXPString& strText) override;
    EditDelegateHolder pcCreateNameDelegate() override;
    void vHandleMenuCommand(int32_t nTag);

    CXPRect cGetNameRect() const;
    int32_t nGetLinkId() const { return m_cParamRef.ulChIdx; }
    CXPString strGetLinkName();
    int32_t nGetMemberCount();
    // Every member's device is online (the link exists and reports it so).
    bool bAllMembersOnline();

    // ---- Members, in order (after those of CMoveableObjectControl)
    CImageControl* m_pcLinkIcon; // drawn by the object, not children
    CImageControl* m_pcWarningIcon;
};
