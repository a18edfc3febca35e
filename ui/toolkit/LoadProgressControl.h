#pragma once
// A progress bar for a long operation that a device or the core reports as a percentage: a caption
// in the upper half of the control and a thin bar in its lower third. It only reads (the unsigned
// value word of its parameter, 0-100, or what the owning panel's source answers) and ignores the
// mouse. While no operation runs (0 %) and
// from 99 % on it draws nothing, so a panel can leave it in place for good.

#include "graphics/XPColour.h"
#include "ui/toolkit/BaseControl.h"

#include <functional>

class CLoadProgressControl : public CBaseControl
{
public:
    enum : uint32_t
    {
        STYLE_SHOW_AT_ZERO = 0x2, // the bar (and caption) also at 0 % (batch firmware update)
    };

    // The captions the panels give it.
    static constexpr const char* CAPTION_LOAD = "Load Progress";   // device control panels
    static constexpr const char* CAPTION_STORE = "Store Progress"; // the remote file editor

    // ulColour: the done part of the bar, 0xAARRGGBB (drawn opaque).
    CLoadProgressControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                         uint32_t ulColour, uint32_t ulStyle);
    ~CLoadProgressControl() override;

    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    CXPString strGetClassName() override;
    CXPRect cOnMouseLeave() override;
    // Any method of the same object counts: method and second extra word are not compared.
    bool bIsParamRef(const CParamValue& cValue) override;

    // ---- Members, in order
    CXPColour m_cColour;
    CXPColour m_cTextColour{0xFFFFFFFF};
    CXPString m_strCaption; // "Load Progress", "Store Progress"; set by the owning panel
    int32_t m_nFontSize = 10;
    // The percentage instead of the parameter's value, where the owning panel knows it better (the
    // batch firmware page's rows follow the firmware image, not the settings read); main thread.
    std::function<uint32_t()> m_fnPercent;
};
