// The sibling family's settings files loaded into an RZ7 device: its preset file ("rz6pre") into the
// current settings and its library ("rz6lib", 30 or 100 presets) into the preset store. The RZ6 has
// four inputs, eight outputs with the same filters, three dynamic-EQ bands per input, graphic EQs and
// FIR filters: its inputs become inputs 0-3, its outputs the eight outputs, its matrix the local
// matrix of inputs 0-3; the third dynamic-EQ band, the graphic EQs and the FIR part are dropped, and
// everything else keeps the RZ7's defaults.
//
// The files are read whole into scratch RZ6 records whose objects hold the RZ7's defaults (and so
// the RZ7's threshold offsets), checked by the RZ6's own validity test, converted, and only then
// taken.

#include "devices/rz7/RZ7Device.h"

#include "devices/common/FamilyFile.h"
#include "devices/common/FamilySettingsFiles.h"
#include "devices/common/InOutObjectSet.h"
#include "devices/common/LinkCopyParts.h"
#include "devices/rz6/RZ6DeviceMemoryInfo.h"
#include "devices/rz6/RZ6ProcObjSet.h"
#include "devices/rz7/RZ7DeviceFiles.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{
using RZ7Objects = CInOutObjectSet<CRZ7ProcObjSet>;
using RZ6Objects = CInOutObjectSet<CRZ6ProcObjSet>;

constexpr int32_t RZ7_RZ6_LIBRARY_LAST_VERSION = 2;
constexpr uint32_t RZ7_RZ6_LIBRARY_V1_PRESETS = 30;
// The RZ6 dynamic-EQ bands the RZ7 has a place for.
constexpr uint32_t RZ7_RZ6_DEQ_BANDS_TAKEN = RZ7_DEQ_BANDS;
// The reserved bytes of the record a converted library preset clears.
constexpr uint32_t RZ7_RZ6_RESERVED_CLEARED = 16;
constexpr uint8_t RZ7_MUTE_FLAG = 0x01;

// Scratch RZ6 settings whose objects the RZ7 also has hold the RZ7's defaults.
struct SRZ6Scratch
{
    RZ6DeviceMemoryInfo sRecord;
    std::unique_ptr<CRZ6ProcObjSet> pcSet = std::make_unique<CRZ6ProcObjSet>();

    explicit SRZ6Scratch(const CRZ7ProcObjSet& cDefaults)
    {
        CRZ6ProcObjSet& s = *pcSet;
        const auto pcClass = std::make_unique<CRZ6ProcObjSet>();
        // Assignment keeps a limiter's or dynamic-EQ band's own threshold offset: it is given first.
        for (uint32_t i = 0; i < RZ6_NUM_INPUTS; ++i)
        {
            RZ6Objects::vCopyInputPartsFrom(s, i, cDefaults, i, RZ6Objects::PARTS_CHANNEL, *pcClass);
            for (uint32_t b = 0; b < RZ7_RZ6_DEQ_BANDS_TAKEN; ++b)
            {
                CDEQObj& cBand = s.m_cInputDEQ[i * RZ6_DEQ_BANDS + b];
                const CDEQObj& cFrom = cDefaults.m_cInputDEQ[i * RZ7_DEQ_BANDS + b];
                cBand.vSetThresholdOffset(cFrom.lGetThresholdOffset());
                cBand = cFrom;
            }
        }
        for (uint32_t o = 0; o < RZ6_NUM_OUTPUTS; ++o)
        {
            s.m_cLimiter[o].vSetThresholdOffset(cDefaults.m_cLimiter[o].lGetThresholdOffset());
            RZ6Objects::vCopyOutputPartsFrom(s, o, cDefaults, o, RZ6Objects::PARTS_CHANNEL | LINK_PART_MATRIX,
                                             *pcClass, RZ6_NUM_INPUTS, RZ7_NUM_INPUTS);
        }
    }

    // A record and a set of versions the RZ6 reads, whole, with values in range.
    bool bRead(CXPArchive& ar)
    {
        sRecord.vSerialize(ar);
        if (ar.bIsGood())
            pcSet->vSerialize(ar);
        return ar.bIsGood() && pcSet->bIsValid();
    }
};

// The RZ6 settings onto RZ7 settings already at the RZ7's defaults; bMuteOtherInputs mutes the local
// cross-points of inputs 4-7 as a converted preset has them.
void vConvertRZ6(const SRZ6Scratch& k, const CRZ7ProcObjSet& cDefaults, RZ7DeviceMemoryInfo& sRecord,
                 CRZ7ProcObjSet& s, bool bMuteOtherInputs)
{
    const CRZ6ProcObjSet& c = *k.pcSet;
    for (uint32_t i = 0; i < RZ6_NUM_INPUTS; ++i)
    {
        RZ7Objects::vCopyInputPartsFrom(s, i, c, i, RZ7Objects::PARTS_CHANNEL, cDefaults);
        for (uint32_t b = 0; b < RZ7_RZ6_DEQ_BANDS_TAKEN; ++b)
            s.m_cInputDEQ[i * RZ7_DEQ_BANDS + b] = c.m_cInputDEQ[i * RZ6_DEQ_BANDS + b];
    }
    for (uint32_t o = 0; o < RZ7_NUM_OUTPUTS; ++o)
    {
        RZ7Objects::vCopyOutputPartsFrom(s, o, c, o, RZ7Objects::PARTS_CHANNEL | LINK_PART_MATRIX, cDefaults,
                                         RZ7_NUM_INPUTS, RZ6_NUM_INPUTS);
        if (bMuteOtherInputs)
            for (uint32_t i = RZ6_NUM_INPUTS; i < RZ7_NUM_INPUTS; ++i)
                s.m_cMatrixGain[i * RZ7_NUM_OUTPUTS + o].m_ucFlags |= RZ7_MUTE_FLAG;
    }
    const RZ6DeviceMemoryInfo& r = k.sRecord;
    std::memcpy(sRecord.acName, r.chName, sizeof sRecord.acName);
    // RZ6 channels 0-3 are inputs 0-3, channels 4-11 the outputs (RZ7 channels 8-15).
    for (uint32_t ch = 0; ch < RZ6_NUM_CHANNELS; ++ch)
    {
        const uint32_t ulTo = ch < RZ6_NUM_INPUTS ? ch : RZ7_NUM_INPUTS + (ch - RZ6_NUM_INPUTS);
        std::memcpy(sRecord.acChannelNames[ulTo], r.chChannelNames[ch], RZ7_CHANNEL_NAME_SIZE);
        sRecord.aucLinkMask[ulTo] = r.ucLinks[ch];
    }
}

// A converted library preset also takes the RZ6 record's words and first two bytes.
void vConvertRZ6LibraryRecord(const RZ6DeviceMemoryInfo& r, RZ7DeviceMemoryInfo& sRecord)
{
    sRecord.ulSampleRate = r.ulSampleRate;
    sRecord.ulInfo260 = r.ulReserved;
    sRecord.ulRecallFlags = r.ulRecallFlags;
    sRecord.ulInfo268 = 0;
    sRecord.ucMemVersion = r.ucMemVersion;
    sRecord.ucRoutingMode = r.ucRoutingMode;
    sRecord.ucInfo274 = 0;
    sRecord.ucInfo275 = 0;
    std::fill_n(sRecord.aucReserved, RZ7_RZ6_RESERVED_CLEARED, uint8_t{0});
}
} // namespace

bool CRZ7Device::vLoadRZ6PresetFile(const std::wstring& strPath)
{
    RZ7DeviceMemoryInfo sRecord;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        sRecord = m_cCurrentMemInfo; // what the defaults do not name stays the current record's
    }
    auto pcSet = std::make_unique<CRZ7ProcObjSet>();
    vInitSettingsRecord(*pcSet, sRecord, CXPString("Name"));
    const auto pcDefaults = std::make_unique<CRZ7ProcObjSet>(*pcSet);
    SRZ6Scratch k(*pcDefaults);
    if (!familyfile::bReadSettingsFile(strPath, "RZ7",
                                       [&](familyfile::CFileReader& r) { return k.bRead(r.ar()); }))
        return false;
    vConvertRZ6(k, *pcDefaults, sRecord, *pcSet, true);
    if (!pcSet->bIsValid())
    {
        familyfile::vTellRefused(strPath, familyfile::TEXT_SETTINGS_CORRUPT, "values out of range here");
        return false;
    }
    rz7files::vApplyCurrentSettings(*this, sRecord, *pcSet, false);
    return true;
}

bool CRZ7Device::bLoadRZ6LibraryFile(const std::wstring& strPath)
{
    rz7files::SLibraryScratch sScratch;
    const familyfile::CLibraryLayout cLayout{"RZ7", "RZ6 library", RZ6_NUM_PRESETS,
                                             [](int32_t lVersion)
                                             {
                                                 return lVersion == 1 ? RZ7_RZ6_LIBRARY_V1_PRESETS
                                                        : lVersion == RZ7_RZ6_LIBRARY_LAST_VERSION
                                                            ? RZ6_NUM_PRESETS
                                                            : 0u;
                                             }};
    // Each slot starts at the RZ7's defaults; a used one takes the RZ6 preset converted.
    const auto eRead = [&](familyfile::CFileReader& r, uint32_t, bool bUsed)
    {
        RZ7DeviceMemoryInfo& sRecord = sScratch.sNextRecord(*this);
        CRZ7ProcObjSet& cSet = sScratch.cLastSet();
        const auto pcDefaults = std::make_unique<CRZ7ProcObjSet>(cSet);
        SRZ6Scratch k(*pcDefaults);
        const bool bRead = k.bRead(r.ar());
        if (!r.ar().bIsGood())
            return familyfile::EPresetRead::DAMAGED;
        if (!bUsed)
            return familyfile::EPresetRead::READ;
        if (!bRead)
            return familyfile::EPresetRead::OUT_OF_RANGE;
        vConvertRZ6(k, *pcDefaults, sRecord, cSet, false);
        vConvertRZ6LibraryRecord(k.sRecord, sRecord);
        return cSet.bIsValid() ? familyfile::EPresetRead::READ : familyfile::EPresetRead::OUT_OF_RANGE;
    };
    if (familyfile::ulReadLibrary(strPath, cLayout, sScratch.vecUsed, eRead) == 0)
        return false;
    rz7files::vApplyLibrary(*this, sScratch);
    return true;
}
