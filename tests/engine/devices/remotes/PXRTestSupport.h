#pragma once
// Shared pieces of the button remote's tests: a core that holds the device, its queue taken and
// replies handed in, and pages to fill it with.

#include "HB6PaneTestUtil.h"

#include "core/Core.h"
#include "devices/remotes/PXRDevice.h"
#include "devices/remotes/PXRParameterTable.h"
#include "devices/remotes/PXRRoutingChangeItemData.h"
#include "support/DeviceTestBytes.h"
#include "support/HeadlessPlatformServices.h"
#include "support/StoredBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pxrtest
{

using namespace devtest;

// The page index a page message (114) or a delete (116) names.
inline int32_t lIndexOf(const CQueued& q)
{
    return static_cast<int32_t>(ulAt(q.payload.data(), q.lMethod == 114 ? 4 : 0));
}

class PXRFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = new CPXRDevice(m_pcCore.get(), 401, 41, CXPString("Wall"));
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
    }
    void TearDown() override { m_pcCore.reset(); }
    std::vector<CQueued> vecTake() { return vecTakeQueued(*m_pcDevice); }
    void vReply(int32_t lMethod, const Bytes& v)
    {
        m_pcDevice->vHandleDeviceMessage(lMethod, static_cast<uint32_t>(v.size()), v.data());
    }
    // n routing pages named "P0", "P1", ... in slots 0..n-1, nothing queued.
    void vFillPages(uint32_t n)
    {
        for (uint32_t i = 0; i < n; ++i)
            m_pcDevice->m_apcPages[i] = std::make_unique<CPXRRoutingChangeItemData>("P" + std::to_string(i));
        vecTake();
    }
    std::vector<std::string> vecPageNames() const
    {
        std::vector<std::string> v;
        for (const auto& p : m_pcDevice->m_apcPages)
            v.push_back(p ? p->m_strName : std::string("-"));
        while (!v.empty() && v.back() == "-")
            v.pop_back();
        return v;
    }
    // A command of the remote: id, value V, gain G, text T and the extra words.
    void vCommand(int32_t lId, uint32_t ulValue = 0, int32_t lGain = 0, const std::string& strText = {},
                  int32_t lEx1 = 0, int32_t lEx2 = 0)
    {
        CParamValue v(ParamRef{m_pcDevice->m_ulDeviceId, -1, 0, lId, lEx1, lEx2});
        v.ulValueType = PVT_INTEGER;
        v.ulValue = ulValue;
        v.lValue = lGain;
        v.strValue = CXPString(strText);
        m_pcDevice->ulExecuteCommand(v, CExecuteFlags{});
    }
    CParamValue cRead(int32_t lId, int32_t lEx1 = 0) const
    {
        return m_pcDevice->cGetParameter(ParamRef{m_pcDevice->m_ulDeviceId, -1, 0, lId, lEx1, 0});
    }

    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
    CPXRDevice* m_pcDevice = nullptr;
};

} // namespace pxrtest
