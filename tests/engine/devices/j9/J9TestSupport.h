#pragma once
// Shared pieces of the J9 device tests: archives over hand-written bytes and a core for devices
// that read its tables.

#include "core/Core.h"
#include "devices/j9/J9Device.h"
#include "foundation/XPArchive.h"
#include "support/DeviceTestBytes.h"
#include "support/HeadlessPlatformServices.h"
#include "support/StoredBytes.h"

#include <gtest/gtest.h>

#include <memory>

namespace j9test
{

using namespace devtest;

// The bytes an object's archive holds, without the archive's own 4-byte header.
template <class T> Bytes vecStored(T& cObject)
{
    const Bytes v = vecStoredBytes(cObject);
    return Bytes(v.begin() + 4, v.end());
}

// Bytes of a settings image's archive (its version word included).
inline size_t nImageArchiveSize()
{
    auto s = std::make_unique<CJ9ProcObjSet>();
    return vecStored(*s).size();
}

// A load archive over body bytes (the archive's header word is put in front).
class CLoadArchive
{
public:
    explicit CLoadArchive(const Bytes& body)
    {
        vU32(m_data, 2);
        m_data.insert(m_data.end(), body.begin(), body.end());
        m_pcArchive = std::make_unique<CXPArchive>(m_data.data(), static_cast<int>(m_data.size()));
    }
    CXPArchive& ar() { return *m_pcArchive; }

private:
    Bytes m_data;
    std::unique_ptr<CXPArchive> m_pcArchive;
};

class J9CoreFixture : public ::testing::Test
{
protected:
    void SetUp() override { m_pcCore = std::make_unique<CCore>(); }
    void TearDown() override { m_pcCore.reset(); }
    std::unique_ptr<CJ9Device> pcMake(int32_t lModel, int32_t lId = 7)
    {
        return std::make_unique<CJ9Device>(m_pcCore.get(), lModel, lId, CXPString("J9 unit"));
    }

    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
};

// A device of the model owned by a core that is online, so that its changes are queued for the unit.
class J9DeviceInCoreFixture : public J9CoreFixture
{
protected:
    void SetUp() override
    {
        J9CoreFixture::SetUp();
        m_pcDevice = new CJ9Device(m_pcCore.get(), lModel(), 21, CXPString("J9 under test"));
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
        m_pcCore->m_bOnline = true;
    }
    virtual int32_t lModel() const { return 226; }
    CJ9Device* m_pcDevice = nullptr;
};

} // namespace j9test
