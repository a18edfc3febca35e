#pragma once
// A TQN29 device in a core that is online, with the family's windows answered by a script and the
// platform's file choosers and alerts recorded; what the device queues as short step names.

#include "engine/devices/common/ScriptedFileWindows.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/DeviceLink.h"
#include "core/DeviceTypeTable.h"
#include "devices/tqn29/TQN29Device.h"
#include "support/ByteConcat.h"
#include "support/DeviceTestBytes.h"
#include "support/HeadlessPlatformServices.h"
#include "support/StoredBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace tqn29test
{
using namespace devtest;

inline Bytes vecReadFile(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void vWriteFile(const std::filesystem::path& p, const Bytes& v)
{
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(v.data()), std::streamsize(v.size()));
}

// What a queue holds as short names: "R<image>" a memory record (125), "S<image>.<section>" a
// section (126), "D<slot>" a delete (116), the method number otherwise.
inline std::vector<std::string> vecSteps(const std::vector<CQueued>& v)
{
    std::vector<std::string> out;
    for (const CQueued& q : v)
    {
        const uint32_t w0 = q.payload.size() >= 4 ? ulAt(q.payload.data(), 0) : 0;
        const uint32_t w1 = q.payload.size() >= 8 ? ulAt(q.payload.data(), 4) : 0;
        if (q.lMethod == 125)
            out.push_back("R" + std::to_string(w0));
        else if (q.lMethod == 126)
            out.push_back("S" + std::to_string(w0) + "." + std::to_string(w1));
        else if (q.lMethod == 116)
            out.push_back("D" + std::to_string(w0));
        else
            out.push_back(std::to_string(q.lMethod));
    }
    return out;
}

inline std::vector<std::string> vecImageSteps(uint32_t ulImage)
{
    std::vector<std::string> v{"R" + std::to_string(ulImage)};
    for (int s = 0; s < 10; ++s)
        v.push_back("S" + std::to_string(ulImage) + "." + std::to_string(s));
    return v;
}

class TQN29DeviceFixture : public ::testing::Test
{
protected:
    TQN29DeviceFixture()
    {
        m_pcPrevious = pcSetDeviceUIServices(DEVICE_FAMILY_TQN29, &m_cWindows);
        m_pcCore = std::make_unique<CCore>();
        const uint8_t ucMAC[6] = {0x00, 0x1D, 0xC1, 0x29, 0x00, 0x09};
        m_pcDevice = new CTQN29Device(m_pcCore.get(), 505, 45, CXPString("Matrix"), ucMAC);
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
        m_pcCore->m_bOnline = true;
    }
    ~TQN29DeviceFixture() override { pcSetDeviceUIServices(DEVICE_FAMILY_TQN29, m_pcPrevious); }
    CTQN29Device& d() { return *m_pcDevice; }
    CTQN29ProcObjSet& s() { return d().m_cCurrentProcObjs; }
    std::wstring strPath(const char* psz) const { return (m_cPlatform.cGetRoot() / psz).wstring(); }
    std::filesystem::path cPath(const char* psz) const { return m_cPlatform.cGetRoot() / psz; }
    std::vector<std::string> vecTakeSteps() { return vecSteps(vecTakeQueued(d())); }
    // A copy of the current settings' bytes, to show that a refused load changed nothing.
    Bytes vecCurrentBytes()
    {
        return vecStoredBytes(d().m_sCurrentMemoryInfo) + vecStoredBytes(d().m_cCurrentProcObjs);
    }
    // The current record's and image's archive forms one after the other (without an archive header).
    Bytes vecCurrentBody()
    {
        return vecStoredBody(
            [&](CXPArchive& ar)
            {
                d().m_sCurrentMemoryInfo.vSerialize(ar);
                d().m_cCurrentProcObjs.vSerialize(ar);
            });
    }
    void vLink(const std::vector<uint32_t>& outputs)
    {
        uint32_t ulMask = 0;
        for (uint32_t o : outputs)
            ulMask |= 1u << o;
        for (uint32_t o : outputs)
            d().m_sCurrentMemoryInfo.aulLinkMask[o] = ulMask;
    }

    CHeadlessPlatformServices m_cPlatform;
    CScriptedFileWindows<> m_cWindows;
    IDeviceUIServices* m_pcPrevious = nullptr;
    std::unique_ptr<CCore> m_pcCore;
    CTQN29Device* m_pcDevice = nullptr;
};

} // namespace tqn29test
