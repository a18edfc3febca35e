#pragma once
// A strip on the RZ8 panel that shows, for each of the device's eight failover channels, its three
// prioritised sources: their kind by colour, a label such as "ANA3", which one is active (filled
// white) and a warning icon on an AES or network source the device reports unavailable. A press in
// a channel's column opens that channel on the panel's Failover view. It changes no parameter.
//
// Reference {device, -1, 0, 113, 0, 0}. Main thread only.

#include "ui/toolkit/BaseControl.h"

#include <cstdint>
#include <memory>
#include <string>

class CImageControl;
class CRZ8Device;
class CXPImage;

class CRZ8FailoverMonitorView : public CBaseControl
{
public:
    enum : int32_t
    {
        COLUMNS = 8, // drawn whatever the device reports
        SLOTS = 3,
        METHOD_OPEN_CHANNEL = 112,
    };

    CRZ8FailoverMonitorView(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                            CRZ8Device* pDevice, uint32_t ulStyle);
    ~CRZ8FailoverMonitorView() override;

    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    CXPString strGetClassName() override;
    CXPRect cOnMouseLeave() override;
    bool bIsParamRef(const CParamValue& cValue) override;

    // Kind and number (from 0) of slot k of failover channel c, through the core.
    int32_t nGetSourceKind(int32_t c, int32_t k);
    int32_t nGetSourceNumber(int32_t c, int32_t k);
    // "ANA", "AES" or "NET" and the number from 1; empty for other kinds.
    std::string strGetSourceLabel(int32_t c, int32_t k);

    // The column of channel c as drawn, and the box of its slot k (inset by 1) in that column.
    CXPRect cGetColumnRect(int32_t c) const;
    CXPRect cGetSourceBoxRect(int32_t c, int32_t k) const;

    // ---- Members, in order
    CRZ8Device* m_pcDevice; // not owned
    std::unique_ptr<CXPImage> m_pcWarningImage;
    // Shows the warning image; owned here, not by the panel, and moved into each warning box.
    std::unique_ptr<CImageControl> m_pcWarningControl;

private:
    float fScale() const;
    // The device's active slot of the channel is k.
    bool bIsActiveSlot(int32_t c, int32_t k) const;
    // The slot's AES or network source is one the device reports unavailable.
    bool bIsSourceUnavailable(int32_t c, int32_t k) const;
};
