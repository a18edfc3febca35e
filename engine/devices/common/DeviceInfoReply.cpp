#include "devices/common/DeviceInfoReply.h"

#include "core/Core.h"
#include "core/DSPDevice.h"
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
    const auto aBytes = cAddress.to_bytes();
    std::memcpy(pchOut, aBytes.data(), aBytes.size());
    return true;
}

void CDeviceInfoReply::vAfterInfo(CDSPDevice& d, const char* pszFamily, uint32_t v, bool bUnitMuted,
                                  const std::function<void()>& fnResetPage)
{
    std::printf("Got %s device info, firmware version %u.%u.%u.%u\n", pszFamily, v / 10000000,
                v % 10000000 / 100000, v % 100000 / 1000, v % 1000);
    CCore* pc = d.m_pCore ? d.m_pCore : g_pCore;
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
