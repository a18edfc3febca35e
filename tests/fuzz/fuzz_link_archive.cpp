// libs: vantor_model
// Loads a channel link record and a GUID text from arbitrary bytes: neither may crash, read past the
// data or allocate for a member count the data cannot hold; a loaded link stores and reloads to the
// same bytes. Group and link GUIDs come from devices and peers as text.

#include "core/CoreGroupLinks.h"
#include "foundation/GUID.h"
#include "foundation/XPArchive.h"
#include "model/LinkInfo.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> vecStore(CLinkInfo& link)
{
    CXPArchive ar;
    link.vSerialize(ar);
    int32_t len = 0;
    uint8_t* p = ar.pchCopyStreamData(len);
    std::vector<uint8_t> out(p, p + len);
    delete[] p;
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    {
        CLinkInfo link(1);
        CXPArchive ar(data, static_cast<int>(size));
        link.vSerialize(ar);
        if (link.m_vecMembers.size() > size / 4)
            __builtin_trap();
        const std::vector<uint8_t> first = vecStore(link);
        CLinkInfo again(0);
        CXPArchive ar2(first.data(), static_cast<int>(first.size()));
        again.vSerialize(ar2);
        if (vecStore(again) != first)
            __builtin_trap();
    }
    {
        CGUID g(1);
        const std::string s(reinterpret_cast<const char*>(data), size);
        if (bParseGroupGuid(s, g) &&
            strGuidToString(g) !=
                [&]
                {
                    std::string t = s.substr(0, 36);
                    for (char& c : t)
                        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    return t;
                }())
            __builtin_trap();
    }
    return 0;
}
