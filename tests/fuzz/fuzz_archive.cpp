// libs: vantor_foundation
// Feeds arbitrary bytes as a memory-load archive to every foundation reader: none may crash, read
// past the data, allocate for a length the data cannot hold, or throw anything but range_error.
#include "foundation/AppPreferences.h"
#include "foundation/FileProperties.h"
#include "foundation/GUID.h"
#include "foundation/RemoteParamRef.h"
#include "foundation/SharedHelpers.h"
#include "foundation/XPArchive.h"
#include "foundation/XPString.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace
{
void vReadStrings(const uint8_t* data, int size)
{
    CXPArchive ar(data, size);
    // Each read either consumes data or fails the archive, so this ends.
    while (ar.bIsGood())
    {
        std::string s;
        std::wstring w;
        vArchiveReadString(ar, s);
        try
        {
            vArchiveReadWString(ar, w);
        }
        catch (const std::range_error&)
        {
        }
        CXPString x;
        x.vSerialize(ar);
        if (ar.ulGetPosition() > uint32_t(size))
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > size_t(INT_MAX))
        return 0;
    const int len = int(size);

    {
        CXPArchive ar(data, len);
        CXPString s;
        s.vSerialize(ar);
        // Encoding and decoding must round-trip whatever was loaded.
        if (s.strBase64Encode().strBase64Decode() != s)
            std::abort();
    }
    {
        // The raw bytes taken as Base64 text.
        const CXPString text(reinterpret_cast<const char*>(data), unsigned(size));
        const CXPString decoded = text.strBase64Decode();
        if (decoded.iGetLength() > int(size / 4 * 3 + 2))
            std::abort();
    }
    {
        CXPArchive ar(data, len);
        CAppPreferences p;
        // Whatever a file holds, a loaded record is within the ranges the program relies on.
        if (p.vSerialize(ar) &&
            (p.m_ulAutosaveTime > 20 || p.m_ulLoadLastFileOnStartup > 1 || p.m_ulCheckForUpdates > 1 ||
             p.m_ulGoOnlineDefault > 2 || p.m_ulDelayUnits > 2 ||
             p.m_ulTextBoxFaderSize < CAppPreferences::MIN_TEXT_BOX_FADER_SIZE ||
             p.m_ulTextBoxFaderSize > CAppPreferences::MAX_TEXT_BOX_FADER_SIZE ||
             p.m_cPrimaryInterface.m_ulAdapterType > 3 || p.m_cSecondaryInterface.m_ulAdapterType > 3))
            std::abort();
    }
    {
        CXPArchive ar(data, len);
        CFileProperties p;
        p.vSerialize(ar);
    }
    {
        CXPArchive ar(data, len);
        CGUID g(1);
        vSerializeGUID(g, ar);
        uint8_t mac[6] = {};
        vSerializeMacAddress(mac, ar);
        CRemoteParamRef r;
        r.vSerialize(ar);
    }
    vReadStrings(data, len);
    return 0;
}
