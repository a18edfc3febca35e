/*
 * Works out the title, highlight colour and control positions for the row at the top of a family
 * panel. The functions are static and hold no state, so a panel can call them again on every
 * layout. Widths and heights come from the controls and the logo's image, and null controls or a
 * missing image count as size 0.
 */
#include "ui/panels/common/PanelHeader.h"

#include "core/DSPDevice.h"
#include "core/DeviceModelLock.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/XPImage.h"
#include "ui/panels/common/ControlPlacement.h"
#include "ui/toolkit/ImageControl.h"

const char* CPanelHeader::pszTitlePrefix(std::span<const STitlePrefix> spanTable, int32_t lModel)
{
    for (const STitlePrefix& s : spanTable)
        if (s.lModel == lModel)
            return s.pszPrefix;
    // An empty string rather than null, so the result can go straight into strTitle's std::string.
    return "";
}

CXPString CPanelHeader::strTitle(const std::string& strPrefix, const CDevice& cDevice)
{
    // Every discovery round's information reply writes the name on the comms thread under these.
    const CDeviceModelLock cLock = cLockDeviceModel(cDevice.m_pCore, cDevice.m_cCommsMutex);
    return CXPString(strPrefix + cDevice.m_strName.sGetString());
}

uint32_t CPanelHeader::ulBrandHighlightColour(const CDSPDevice& d)
{
    if (d.bIsQVLDevice())
        return 0xFF009CBE;
    if (d.bIsOKTDevice())
        return 0xFFC12978;
    if (d.bIsWENDevice())
        return 0xFF8BA18B;
    if (d.bIsLXMDevice())
        return 0xFF009CBE;
    return 0xFFFFFFFF;
}

int32_t CPanelHeader::nLogoHeight(const CImageControl* pcLogo, int32_t w)
{
    const CXPImage* pcImage = pcLogo ? pcLogo->m_pImage : nullptr;
    const int32_t lImageW = pcImage ? pcImage->nGetWidth() : 0;
    if (lImageW <= 0)
        return 0;
    // The fraction is cut off: a 200 by 50 image at w = 100 gives 50 * 0.5 = 25.
    return static_cast<int32_t>(static_cast<float>(pcImage->nGetHeight()) *
                                (static_cast<float>(w) / static_cast<float>(lImageW)));
}

void CPanelHeader::vPlaceLogo(CImageControl* pcLogo, int32_t l, int32_t t, int32_t w)
{
    CControlPlacement::vSet(pcLogo, l, t, l + w, t + nLogoHeight(pcLogo, w));
}

void CPanelHeader::vLayoutNameRow(const SNameRow& s, int32_t W, int32_t lNameLeft, int32_t lTop,
                                  int32_t lHeight)
{
    using P = CControlPlacement;
    const auto nW = [](const CBaseControl* pc) { return pc ? P::nWidth(pc) : 0; };
    const auto nBottom = [&](const CBaseControl* pc)
    { return lTop + (lHeight > 0 || !pc ? lHeight : P::nHeight(pc)); };
    // Positions are worked out from the right, each needing the one before. Unscaled, with W =
    // 400, an ID 30 wide and an online state 60 wide, they span 364-394 and 299-359, and the name
    // ends at 294.
    const int32_t M = iScale(6), G = iScale(5);
    const int32_t lIDLeft = W - M - nW(s.pcID);
    const int32_t lOnlineLeft = lIDLeft - G - nW(s.pcOnline);
    P::vSet(s.pcID, lIDLeft, lTop, W - M, nBottom(s.pcID));
    P::vSet(s.pcOnline, lOnlineLeft, lTop, lIDLeft - G, nBottom(s.pcOnline));
    P::vSet(s.pcName, lNameLeft, lTop, lOnlineLeft - G, nBottom(s.pcName));
}
