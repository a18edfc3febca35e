// libs: vantor_model vantor_core
// Arbitrary bytes as a module record's archive form and, when long enough, as its device form. A
// load never reads outside the bytes, what a load left behind stores and reloads to the same bytes,
// and every parameter read or set with the bytes as values stays in bounds.
#include "core/CommsMessage.h"
#include "core/ParamValue.h"
#include "foundation/XPArchive.h"
#include "model/ModuleInfo.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

std::vector<uint8_t> vecStore(CModuleInfo& m)
{
    CXPArchive ar;
    m.vSerialize(ar);
    int32_t len = 0;
    std::unique_ptr<uint8_t[]> p(ar.pchCopyStreamData(len));
    return std::vector<uint8_t>(p.get(), p.get() + len);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    CModuleInfo m;
    {
        CXPArchive ar(data, static_cast<int>(size));
        m.vSerialize(ar);
    }
    const std::vector<uint8_t> first = vecStore(m);
    CModuleInfo again;
    {
        CXPArchive ar(first.data(), static_cast<int>(first.size()));
        again.vSerialize(ar);
    }
    if (vecStore(again) != first)
        __builtin_trap();

    if (size >= MODULE_INFO_PACKED_SIZE)
    {
        std::unique_ptr<uint8_t[]> block(new uint8_t[MODULE_INFO_PACKED_SIZE]);
        std::memcpy(block.get(), data, MODULE_INFO_PACKED_SIZE);
        m.ulUnpack(block.get());
        m.ulPack(block.get());
    }

    for (int32_t lMthd = 100; lMthd <= 124; ++lMthd)
        for (int32_t lWay : {-1, 0, 5, 6})
        {
            ParamRef r{1, -2, 100, lMthd, 2, lWay};
            CParamValue v(r);
            v.ulValueType = size > 0 ? data[0] % 15 : 0;
            v.ulValue = size > 4 ? static_cast<uint32_t>(data[1] | (data[2] << 8) | (data[3] << 16)) : 0;
            v.strValue = CXPString(std::string(reinterpret_cast<const char*>(data), size < 300 ? size : 300));
            delete m.pcSetParameter(v, true);
            (void)m.cGetParameter(r);
        }
    return 0;
}
