#pragma once
// Base of the objects of the system view: modules, input channels, system groups and links. An
// object is a custom-drawn control with a position in world units (top-left corner, unsigned),
// a width in world units (the height is always 50), a name, a fill colour or an icon, a selected
// flag and child controls (icons, value boxes) drawn inside it. Its view rectangle follows from the
// world position with the zoom and scroll origin of the system view that owns it. A press on an
// object the core lets the user edit captures the mouse and remembers the world position, so that
// the release can tell whether the object moved.
//
// Main thread only.

#include "graphics/XPColour.h"
#include "graphics/XPTextStyle.h"
#include "ui/toolkit/BaseControl.h"

#include <cstdint>
#include <vector>

class CImageControl;
class CSystemView;
class CTextControl;
class CXPImage;

class CMoveableObjectControl : public CBaseControl
{
public:
    // Object type codes.
    enum : int32_t
    {
        SYSVIEW_OBJECT_MODULE = 1,
        SYSVIEW_OBJECT_GROUP = 2,
        SYSVIEW_OBJECT_LINK = 3,
        SYSVIEW_OBJECT_INPUT_CHANNEL = 4,
    };
    static constexpr uint32_t OBJECT_HEIGHT = 50;
    static constexpr uint32_t DEFAULT_WIDTH = 100;
    // Names of groups and links are kept below this many characters.
    static constexpr size_t MAX_NAME_CHARACTERS = 64;

    // The colour is 0xAARRGGBB; the icon is not owned and may be null.
    CMoveableObjectControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                           CXPImage* pIcon, uint32_t ulColour, uint32_t ulStyle);
    ~CMoveableObjectControl() override;

    // ---- Overridden operations, in slot order
    // The box (icon or rounded fill), hover shade, name and children. Objects wholly within the
    // top or left 6 pixels are not drawn.
    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    // A press on an editable object: pressed, hovered, captures the mouse, remembers the position.
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    // Children that show the value update; the object's rectangle while it is visible.
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    CXPString strGetClassName() override;
    CXPRect cOnMouseLeave() override;
    // A child shows the reference, or it is the object's own.
    bool bIsParamRef(const CParamValue& cValue) override;

    // ---- Operations new in this class
    // Re-reads what the object shows from the core (the module object's label, ways and width).
    virtual void vRefresh();
    virtual void vDrawHoverShade(IGraphicsContext& cContext);
    virtual void vDrawSelection(IGraphicsContext& cContext);
    // Arrow keys move a pressed object; "S" re-places it from its world position.
    virtual void vOnKey(int32_t nKey, bool bControl, std::vector<CXPRect>& vecDirty);
    // Opens the in-place name editor (each kind over its own name rectangle).
    virtual void vBeginRename();
    // The typed name, from the editor (each kind sends it where its name lives).
    virtual void vCommitName(const CXPString& strText);

    // ---- Non-virtual operations
    // Stores x (low 32 bits) and y (high 32 bits); the caller re-places the object.
    void vSetWorldPosition(uint64_t ullPosition);
    uint64_t ullGetWorldPosition() const;
    // View rectangle from the world position with the view's zoom and origin.
    void vUpdateScreenRect();
    // The rectangle this object would have at a world position with the view's zoom and origin.
    CXPRect cViewRectAt(uint32_t ulX, uint32_t ulY) const;
    // The core lets the user change this object (its reference).
    bool bIsEditable() const;
    int32_t nGetType() const { return m_ulType; }
    bool bIsSelected() const { return m_bSelected; }
    void vSetSelected(bool bSelected) { m_bSelected = bSelected; }
    CSystemView* pcGetSystemView() const { return m_pcSystemView; }

    // Packs a world position for the core: x low, y high, each as an unsigned 32-bit word.
    static uint64_t ullPackPosition(uint32_t ulX, uint32_t ulY)
    {
        return static_cast<uint64_t>(ulX) | (static_cast<uint64_t>(ulY) << 32);
    }
    // The first characters of a name, cut between code points (names are UTF-8).
    static CXPString strLimitName(const CXPString& strText, size_t nMaxCharacters);

    // ---- Members, in order (after those of CBaseControl)
    bool m_bPressed = false;
    CXPString m_strName;
    int32_t m_ulType = 0;
    bool m_bSelected = false;
    CXPColour m_cColour;
    CXPColour m_cTextColour{0xFFFFFFFF};
    int32_t m_ulCornerRadius = 3;
    int32_t m_ulFontSize = 10;
    CXPTextStyle m_cTextStyle;
    CXPImage* m_pcIcon;
    uint32_t m_ulWorldX = 0;
    uint32_t m_ulWorldY = 0;
    uint32_t m_ulWidth = DEFAULT_WIDTH;
    uint32_t m_ulDragStartX = 0;
    uint32_t m_ulDragStartY = 0;
    bool m_bSnap = true;
    std::vector<CBaseControl*> m_vecChildren; // owned (deleted by the destructor)
    CSystemView* m_pcSystemView;

protected:
    // The mark of a group or link object that no device keeps the record of, so a save leaves it out.
    static constexpr const char* TEXT_NOT_SAVED = "Not saved";
    // The name a device reports: its fixed-size field is zero-padded, and what is shown (and
    // edited) ends at the first zero byte.
    static CXPString strReadName(const ParamRef& cNameRef);
    // Stores the name and sends it through the name reference, after an undo step holding the
    // name the core has now. Shared by every kind's commit.
    void vSendName(const ParamRef& cNameRef, const CXPString& strText, const CXPRect& rName);
    // Opens the editor over rName grown by 1 pixel, holding the present name.
    void vOpenNameEditor(const CXPRect& rName);
    // The rename editor's delegate of this object's kind, its parent this object; its commit is
    // vCommitName.
    virtual EditDelegateHolder pcCreateNameDelegate();
    // Sends the object's position through its stored-position reference when it moved since the
    // press (the release of a drag).
    void vCommitPosition(const ParamRef& cPositionRef, std::vector<CXPRect>& vecDirty);
    // Places the mute icon and the gain and delay boxes of a module or input object (or group) in
    // rect r, the boxes' text at 7 points per 50 pixels of height.
    void vLayoutValueChildren(const CXPRect& r, CBaseControl* pMute, CTextControl* pGain,
                              CTextControl* pDelay);
    // Draws the name in rName ("Oxygen", height / 5, left aligned, black), as the kinds do. A name
    // wider than rName ends in an ellipsis at its edge rather than running past it (or under the
    // object's icons).
    void vDrawNameIn(IGraphicsContext& cContext, const CXPRect& rName, const CXPString& strName,
                     uint32_t ulFlags);

    // The mute icon and the gain and delay boxes of a module or input object, in child order.
    void vCreateValueChildren(const ParamRef& cGainRef, const ParamRef& cDelayRef, CImageControl*& pMute,
                              CTextControl*& pGain, CTextControl*& pDelay);
    // Module and input objects: box, selection, hover, the name read again from the core, the mute
    // icon while cMuteRef reads non-zero, the value boxes.
    void vDrawValueObject(IGraphicsContext& cContext, const CXPRect& rDirty, const ParamRef& cNameRef,
                          const CXPRect& rName, const ParamRef& cMuteRef, CBaseControl* pMute);
    // Opens the device's control panel and sends its page commands (as booleans, not sent to the
    // device); nothing when the device is locked or gone.
    void vOpenDevicePanel(int32_t nDeviceId, const std::vector<ParamRef>& vecPages);
    // Images shared by every object: loaded by the first user, freed when the last lets go.
    static CXPImage* pcAcquireImage(const char* pchName);
    static void vReleaseImage(const char* pchName);

    EditDelegateHolder m_pEditDelegateHolder;
};
