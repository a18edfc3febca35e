/*
 * Copies the preset information to and from its fixed 420-byte form and handles its
 * zero-terminated texts. vPack and vUnpack walk the fields in the same order with no tags or
 * lengths between them, so a change to one must be made in the other.
 */
#include "devices/rz8/RZ8PresetInfo.h"

#include "model/ByteReader.h"
#include "model/ByteWriter.h"

#include <algorithm>

void RZ8PresetInfo::vPack(uint8_t* pchOut) const
{
    CByteWriter w(pchOut, PACKED_SIZE);
    w.vBytes(szName.data(), szName.size());
    w.vUInt32(ulRecallFlags);
    w.vUInt32(ulMemVersion);
    // These five arrays of 8 bytes fill offsets 72 to 111; the order of the list is the wire
    // order.
    for (const auto* pa :
         {&ucModuleOrder, &ucInputSourceMask, &ucInputMask, &ucModuleSourceMask, &ucModuleMask})
        w.vBytes(pa->data(), pa->size());
    w.vUInt32(ulFailoverMask);
    w.vUInt32(ulDanteNameMask);
    w.vUInt32(ulRoutingMask);
    w.vBytes(ucSystemGroupInUse.data(), ucSystemGroupInUse.size());
    w.vBytes(ucLinkGroupInUse.data(), ucLinkGroupInUse.size());
    w.vBytes(szStoreText.data(), szStoreText.size());
    w.vUInt32(ulStoreFlags);
}

void RZ8PresetInfo::vUnpack(const uint8_t* pchIn)
{
    CByteReader r(pchIn, PACKED_SIZE);
    r.vBytes(szName.data(), szName.size());
    ulRecallFlags = r.ulUInt32();
    ulMemVersion = r.ulUInt32();
    for (auto* pa : {&ucModuleOrder, &ucInputSourceMask, &ucInputMask, &ucModuleSourceMask, &ucModuleMask})
        r.vBytes(pa->data(), pa->size());
    ulFailoverMask = r.ulUInt32();
    ulDanteNameMask = r.ulUInt32();
    ulRoutingMask = r.ulUInt32();
    r.vBytes(ucSystemGroupInUse.data(), ucSystemGroupInUse.size());
    r.vBytes(ucLinkGroupInUse.data(), ucLinkGroupInUse.size());
    r.vBytes(szStoreText.data(), szStoreText.size());
    ulStoreFlags = r.ulUInt32();
}

std::string RZ8PresetInfo::strGetName() const
{
    // Without a zero in the array, find returns its end and all 64 characters form the name.
    return std::string(szName.begin(), std::find(szName.begin(), szName.end(), '\0'));
}

void RZ8PresetInfo::vSetName(const std::string& strName)
{
    // Clearing first leaves nothing of a longer old name behind the new one, where operator== and
    // vPack would still see it.
    szName.fill('\0');
    std::copy_n(strName.begin(), std::min(strName.size(), szName.size() - 1), szName.begin());
}

std::string RZ8PresetInfo::strGetStoreText() const
{
    return std::string(szStoreText.begin(), std::find(szStoreText.begin(), szStoreText.end(), '\0'));
}
