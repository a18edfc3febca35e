#pragma once
// Stands in for the toolkit controls the K37 panel shows but the toolkit does not offer yet (EQ
// thumbnail, filter and crossover type buttons, compressor and dynamic-EQ graphs): a framed box in
// the graph colour with a short caption and, for type buttons, the current type number. It keeps
// the control's reference, so the panel's references, visibility rules and layout stay exact; a
// click with STYLE_CLICK_SENDS_ONE sends the reference the value 1 (the thumbnail's "open the EQ
// of this channel").

#include "ui/toolkit/BaseControl.h"

#include <cstdint>
#include <string>

class CK37StandInControl : public CBaseControl
{
public:
    enum : uint32_t
    {
        STYLE_SHOW_VALUE = 0x1,      // shows the parameter's unsigned value after the caption
        STYLE_CLICK_SENDS_ONE = 0x2, // a click executes a kind-4 value 1 on the reference
    };

    CK37StandInControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                       const char* pchCaption, uint32_t ulColour, uint32_t ulStyle);
    ~CK37StandInControl() override;

    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    CXPString strGetClassName() override;

    std::string m_strCaption;
    uint32_t m_ulColour;
    // Any of the four parameters of the same object and channel counts as this control's (a graph
    // follows every band value it draws).
    bool m_bFollowsObject = false;
};
