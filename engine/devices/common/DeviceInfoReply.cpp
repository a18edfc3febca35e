/*
 * Shared steps around a unit's information reply. A family first has the model code checked, which
 * may close the link, then stores the reply, and afterwards lets the panel follow the sample rate
 * and the core's mute, redraws and page reset run. No state is kept here; the device, its core and
 * the panel hold it.
 */
#include "devices/common/DeviceInfoReply.h"

#include "core/Core.h"
#include "core/DSPDevice.h"
#include "core/DevicePanel.h"
#include "foundation/PlatformServices.h"

#include <boost/asio/ip/address_v4.hpp>

#include <cstdio>
#include <cstring>

bool CDeviceInfoReply::bParseIPv4(const CXPString& strText, uint8_t* pchOut)
{
    boost::system::error_code ec;
    const boost::asio::ip::address_v4 cAddress = boost::asio::ip::make_address_v4(strText.m_strString, ec);
    if (ec || strText.m_strString.empty())
        return false;
    // to_bytes gives network order, so pchOut[0] is the first octet; the caller provides room for
    // four bytes.
    const auto aBytes = cAddress.to_bytes();
    std::memcpy(pchOut, aBytes.data(), aBytes.size());
    return true;
}

bool CDeviceInfoReply::bRefuseOtherModel(CDSPDevice& d, const char* pszFamily, const uint8_t* p,
                                         uint32_t ulLength)
{
    if (!p || ulLength < 4)
        return false;
    // Least significant byte first: 01 02 00 00 reads as 513.
    const uint32_t ulModel =
        uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    if (static_cast<int32_t>(ulModel) == static_cast<int32_t>(d.m_ulModelId))
        return false;
    std::printf("Reached Mismatch %s Device (the unit reports model %d)\n", pszFamily,
                static_cast<int32_t>(ulModel));
    d.vDisconnect();
    return true;
}

void CDeviceInfoReply::vFollowSampleRate(IDevicePanel* pcPanel, uint32_t ulOldRate, uint32_t ulNewRate)
{
    if (!pcPanel || ulNewRate == ulOldRate)
        return;
    // The rate goes in before the view is set again, so the view is shown with the new one.
    pcPanel->vSetSampleRate(ulNewRate);
    pcPanel->vSetView(pcPanel->nGetView());
}

void CDeviceInfoReply::vAfterInfo(CDSPDevice& d, const char* pszFamily, uint32_t v, bool bUnitMuted,
                                  const std::function<void()>& fnResetPage)
{
    // Undoes the decimal packing: 10203004 prints as 1.2.3.4.
    std::printf("Got %s device info, firmware version %u.%u.%u.%u\n", pszFamily, v / 10000000,
                v % 10000000 / 100000, v % 100000 / 1000, v % 1000);
    CCore* pc = d.m_pCore ? d.m_pCore : g_pCore;
    // The core's state wins over the unit's, and nothing is sent when they already agree.
    if (pc && bUnitMuted != pc->m_bGlobalMute)
        d.vSendGlobalMute(pc->m_bGlobalMute);
    if (pcGetPlatformServices())
    {
        PostUIMessage(pc, UIMSG_REDRAW_RACK, 0, 0);
        PostUIMessage(pc, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
    }
    if (d.m_ulSyncMode != 1 && pc && !pc->bIsDeviceInMatchList(d.m_ucMAC) && fnResetPage)
        fnResetPage();
}
