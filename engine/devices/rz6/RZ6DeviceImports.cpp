// Settings files of other families loaded into an RZ6 device: the K37's preset file ("k37pre") into
// the current settings and its library ("k37lib", thirty presets) into presets 1-30, and the RZ7's
// preset file ("tqw57pre") into the current settings. The K37 has the same four inputs and eight
// outputs with fewer EQ bands, the RZ7 eight inputs and eight outputs: what fits is copied onto the
// RZ6 defaults, and the rest (further PEQ bands, the third dynamic-EQ band of the inputs, the graphic
// EQs, the FIR) keeps them.
//
// The files are read as the family's own are: whole, into scratch records of the K37 (at a K37's
// defaults), checked by the K37's own validity test, converted, and applied only then. The RZ7's
// records are read here as far as the import needs them: every object of its archive is read and
// checked, and those the RZ6 has no place for are dropped.

#include "devices/rz6/RZ6Device.h"

#include "devices/common/FamilyFile.h"
#include "devices/common/FamilySettingsFiles.h"
#include "devices/common/ObjectRecordArchive.h"
#include "devices/k37/K37Device.h"
#include "devices/rz6/RZ6DeviceSync.h"

#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{
constexpr int32_t RZ6_K37_LIBRARY_VERSION = 1;
constexpr uint32_t RZ6_K37_LIBRARY_FLAGS = 100;
// A K37 model of the full headroom, whose thresholds are measured as the RZ6's are.
constexpr int32_t RZ6_K37_DEFAULTS_MODEL = 201;

// Scratch records of a K37 at its defaults, as its files are read into.
struct SK37Scratch
{
    K37DeviceMemoryInfo sRecord;
    std::unique_ptr<CK37ProcObjSet> pcSet = std::make_unique<CK37ProcObjSet>();
};

// A K37 memory record and set, each of a version the K37 reads, whole.
bool bReadK37Pair(familyfile::CFileReader& r, SK37Scratch& s)
{
    if (!r.bNextVersionIn(1, 3))
        return false;
    K37DeviceMemoryInfo::vSerialize(s.sRecord, r.ar());
    if (!r.ar().bIsGood() || !r.bNextVersionIn(1, 2))
        return false;
    s.pcSet->vSerialize(r.ar());
    return r.ar().bIsGood();
}

// The K37's settings onto RZ6 settings already at the RZ6 defaults.
void vConvertK37(const SK37Scratch& k, RZ6DeviceMemoryInfo& sRecord, CRZ6ProcObjSet& s)
{
    const CK37ProcObjSet& c = *k.pcSet;
    for (uint32_t ch = 0; ch < RZ6_NUM_CHANNELS; ++ch)
    {
        s.m_cChannelGain[ch] = c.m_cChannelGain[ch];
        s.m_cDelay[ch] = c.m_cDelay[ch];
    }
    for (uint32_t i = 0; i < RZ6_NUM_INPUTS; ++i)
    {
        for (uint32_t b = 0; b < K37_INPUT_PEQ_BANDS; ++b)
            s.m_cInputPEQ[i * RZ6_INPUT_PEQ_BANDS + b] = c.m_cInputPEQ[i * K37_INPUT_PEQ_BANDS + b];
        s.m_cInputHighPass[i] = c.m_cInputHighPass[i];
        for (uint32_t b = 0; b < K37_DEQ_BANDS; ++b)
            s.m_cInputDEQ[i * RZ6_DEQ_BANDS + b] = c.m_cInputDynEQ[i * K37_DEQ_BANDS + b];
        s.m_cCompressor[i] = c.m_cCompressor[i];
    }
    for (uint32_t o = 0; o < RZ6_NUM_OUTPUTS; ++o)
    {
        for (uint32_t b = 0; b < K37_OUTPUT_PEQ_BANDS; ++b)
            s.m_cOutputPEQ[o * RZ6_OUTPUT_PEQ_BANDS + b] = c.m_cOutputPEQ[o * K37_OUTPUT_PEQ_BANDS + b];
        s.m_cOutputHighPass[o] = c.m_cOutputHighPass[o];
        s.m_cOutputLowPass[o] = c.m_cOutputLowPass[o];
        s.m_cLimiter[o] = c.m_cLimiter[o];
        for (uint32_t i = 0; i < RZ6_NUM_INPUTS; ++i)
            s.m_cMatrixGain[i * RZ6_NUM_OUTPUTS + o] = c.m_cMatrixGain[i * K37_NUM_OUTPUTS + o];
    }
    const K37DeviceMemoryInfo& r = k.sRecord;
    std::memcpy(sRecord.chName, r.ucName, sizeof sRecord.chName);
    std::memcpy(sRecord.chChannelNames, r.ucChannelNames, sizeof sRecord.chChannelNames);
    sRecord.ulSampleRate = r.ulSampleRate;
    sRecord.ulReserved = r.ulReserved212;
    sRecord.ulRecallFlags = r.ulRecallFlags;
    sRecord.ucMemVersion = r.ucMemVersion;
    sRecord.ucRoutingMode = r.ucRoutingMode;
    std::memcpy(sRecord.ucLinks, r.ucLinks, sizeof sRecord.ucLinks);
    sRecord.vClearFIR();
}

// ---- The RZ7's preset file --------------------------------------------------------------------------------

constexpr uint32_t RZ7_IMPORT_INPUTS = 8;
constexpr uint32_t RZ7_IMPORT_OUTPUTS = 8;
constexpr uint32_t RZ7_IMPORT_CHANNELS = 16;
constexpr uint32_t RZ7_IMPORT_DEQ_BANDS = 2;
constexpr int32_t RZ7_IMPORT_VERSION = 1;
constexpr uint32_t RZ7_IMPORT_RESERVED = 188;

// The RZ7's memory record as its archive holds it (version 1): name, 16 channel names (inputs 0-7,
// outputs 8-15), four words, four bytes, three bytes per channel (the first its link byte), 188
// reserved bytes.
struct SRZ7ImportRecord
{
    char chName[RZ6_MEMORY_NAME_SIZE] = {};
    char chChannelNames[RZ7_IMPORT_CHANNELS][RZ6_CHANNEL_NAME_SIZE] = {};
    uint8_t ucLinks[RZ7_IMPORT_CHANNELS] = {};

    bool bRead(CXPArchive& ar)
    {
        int32_t lVersion = 0;
        if (!familyarchive::bReadVersion(ar, lVersion, RZ7_IMPORT_VERSION, RZ7_IMPORT_VERSION))
            return false;
        uint8_t aucSkipped[RZ7_IMPORT_RESERVED] = {};
        ar.bReadBytes(chName, sizeof chName);
        ar.bReadBytes(chChannelNames, sizeof chChannelNames);
        ar.bReadBytes(aucSkipped, 4 * 4 + 4);
        for (uint32_t c = 0; c < RZ7_IMPORT_CHANNELS; ++c)
        {
            ar.bReadBytes(&ucLinks[c], 1);
            ar.bReadBytes(aucSkipped, 2);
        }
        ar.bReadBytes(aucSkipped, RZ7_IMPORT_RESERVED);
        return ar.bIsGood();
    }
};

// The RZ7's settings block read in its archive order (version 1) into RZ6 objects where the RZ6 has
// them (inputs 0-3, outputs 0-7 with the local matrix from inputs 0-3) and into scratch objects of
// the same kinds otherwise; every object read must be in range.
bool bReadRZ7ImportSet(CXPArchive& ar, CRZ6ProcObjSet& s)
{
    int32_t lVersion = 0;
    if (!familyarchive::bReadVersion(ar, lVersion, RZ7_IMPORT_VERSION, RZ7_IMPORT_VERSION))
        return false;
    bool bValid = true;
    const auto fnRead = [&](auto& cObj)
    {
        if (familyarchive::bXferObject(ar, cObj))
            bValid = bValid && cObj.bIsValid();
    };
    // Scratch objects start as the RZ6's own of their kind (the same limits and threshold offsets).
    auto pcDropped = std::make_unique<CRZ6ProcObjSet>(s);
    for (uint32_t c = 0; c < RZ7_IMPORT_CHANNELS; ++c)
    {
        const bool bInput = c < RZ7_IMPORT_INPUTS;
        const uint32_t ulRZ6 = bInput ? c : RZ6_NUM_INPUTS + (c - RZ7_IMPORT_INPUTS);
        const bool bKept = !bInput || c < RZ6_NUM_INPUTS;
        CRZ6ProcObjSet& t = bKept ? s : *pcDropped;
        const uint32_t ulAt = bKept ? ulRZ6 : 0;
        fnRead(t.m_cChannelGain[ulAt]);
        fnRead(t.m_cDelay[ulAt]);
    }
    for (uint32_t i = 0; i < RZ7_IMPORT_INPUTS; ++i)
    {
        CRZ6ProcObjSet& t = i < RZ6_NUM_INPUTS ? s : *pcDropped;
        const uint32_t ulAt = i < RZ6_NUM_INPUTS ? i : 0;
        for (uint32_t b = 0; b < RZ6_INPUT_PEQ_BANDS; ++b)
            fnRead(t.m_cInputPEQ[ulAt * RZ6_INPUT_PEQ_BANDS + b]);
        fnRead(t.m_cInputHighPass[ulAt]);
        for (uint32_t b = 0; b < RZ7_IMPORT_DEQ_BANDS; ++b)
            fnRead(t.m_cInputDEQ[ulAt * RZ6_DEQ_BANDS + b]);
        fnRead(t.m_cCompressor[ulAt]);
    }
    for (uint32_t o = 0; o < RZ7_IMPORT_OUTPUTS; ++o)
    {
        for (uint32_t b = 0; b < RZ6_OUTPUT_PEQ_BANDS; ++b)
            fnRead(s.m_cOutputPEQ[o * RZ6_OUTPUT_PEQ_BANDS + b]);
        fnRead(s.m_cOutputHighPass[o]);
        fnRead(s.m_cOutputLowPass[o]);
        fnRead(pcDropped->m_cChannelGain[0]); // the output's second gain
        fnRead(s.m_cLimiter[o]);
        for (uint32_t i = 0; i < RZ7_IMPORT_INPUTS; ++i)
            fnRead(i < RZ6_NUM_INPUTS ? s.m_cMatrixGain[i * RZ6_NUM_OUTPUTS + o]
                                      : pcDropped->m_cMatrixGain[0]);
        for (uint32_t i = 0; i < RZ7_IMPORT_INPUTS; ++i)
            fnRead(pcDropped->m_cMatrixGain[0]); // the network matrix
    }
    return ar.bIsGood() && bValid;
}

} // namespace

// Reads one K37 preset file into the RZ6 records (at the RZ6 defaults); shows why and returns false
// when the file is not a whole, valid K37 preset.
static bool bReadRZ6K37PresetFile(CRZ6Device& d, CK37Device& cK37Defaults, const std::wstring& strPath,
                                  RZ6DeviceMemoryInfo& sRecord, CRZ6ProcObjSet& cSet)
{
    std::vector<uint8_t> vecData;
    if (!familyfile::bReadWholeFile(strPath, vecData, "RZ6 K37 import"))
    {
        familyfile::vTellCannotRead(strPath);
        return false;
    }
    SK37Scratch k;
    cK37Defaults.vInitSettingsRecord(*k.pcSet, k.sRecord, CXPString("Name"));
    familyfile::CFileReader r(vecData);
    if (!r.bHeaderOK() || !bReadK37Pair(r, k) || !r.bReadWhole() || !k.pcSet->bIsValid())
    {
        familyfile::vTellRefused(strPath, familyfile::TEXT_SETTINGS_CORRUPT,
                                 "not a whole, valid K37 preset file of a known version");
        return false;
    }
    d.vInitSettingsRecord(cSet, sRecord, CXPString("Name"));
    vConvertK37(k, sRecord, cSet);
    if (!cSet.bIsValid())
    {
        familyfile::vTellRefused(strPath, familyfile::TEXT_SETTINGS_CORRUPT,
                                 "its values are out of the RZ6's range");
        return false;
    }
    return true;
}

bool CRZ6Device::bLoadK37PresetFile(const std::wstring& strPath)
{
    const auto pcK37 = std::make_unique<CK37Device>(nullptr, RZ6_K37_DEFAULTS_MODEL, 0, CXPString("K37"));
    RZ6DeviceMemoryInfo sRecord;
    auto pcSet = std::make_unique<CRZ6ProcObjSet>();
    if (!bReadRZ6K37PresetFile(*this, *pcK37, strPath, sRecord, *pcSet))
        return false;
    vApplyLoadedSettings(sRecord, *pcSet); // the FIR mode is 0: the empty configuration goes
    return true;
}

bool CRZ6Device::bLoadK37LibraryFile(const std::wstring& strPath)
{
    const auto pcK37 = std::make_unique<CK37Device>(nullptr, RZ6_K37_DEFAULTS_MODEL, 0, CXPString("K37"));
    std::vector<RZ6DeviceMemoryInfo> vecRecords;
    std::vector<std::unique_ptr<CRZ6ProcObjSet>> vecSets;
    std::vector<uint8_t> vecUsed;
    uint32_t ulUsed = 0;
    const familyfile::CLibraryLayout cLayout{
        "RZ6 K37 import", "K37 library", RZ6_K37_LIBRARY_FLAGS,
        [](int32_t lVersion) { return lVersion == RZ6_K37_LIBRARY_VERSION ? K37_NUM_PRESETS : 0u; }};
    const uint32_t ulPresets = familyfile::ulReadLibrary(
        strPath, cLayout, vecUsed,
        [&](familyfile::CFileReader& r, uint32_t p, bool bUsed)
        {
            SK37Scratch k;
            pcK37->vInitSettingsRecord(*k.pcSet, k.sRecord, CXPString("Name"));
            if (!bReadK37Pair(r, k))
                return familyfile::EPresetRead::DAMAGED;
            RZ6DeviceMemoryInfo& sRecord = vecRecords.emplace_back();
            CRZ6ProcObjSet& cSet = *vecSets.emplace_back(std::make_unique<CRZ6ProcObjSet>());
            vInitSettingsRecord(cSet, sRecord, CXPString("Preset " + std::to_string(p + 1)));
            if (bUsed || k.pcSet->bIsValid())
                vConvertK37(k, sRecord, cSet);
            if (bUsed && (!k.pcSet->bIsValid() || !cSet.bIsValid()))
                return familyfile::EPresetRead::OUT_OF_RANGE;
            if (!bUsed && !cSet.bIsValid())
                vInitSettingsRecord(cSet, sRecord, CXPString("Preset " + std::to_string(p + 1)));
            ulUsed += bUsed ? 1 : 0;
            return familyfile::EPresetRead::READ;
        });
    if (ulPresets == 0)
        return false;
    // A used preset brings five counted replies, an unused one the delete's; the FIR goes off.
    vApplyLoadedLibrary(vecUsed.data(), vecRecords, vecSets, K37_NUM_PRESETS + 4 * ulUsed);
    return true;
}

bool CRZ6Device::bLoadRZ7PresetFile(const std::wstring& strPath)
{
    std::vector<uint8_t> vecData;
    if (!familyfile::bReadWholeFile(strPath, vecData, "RZ6 RZ7 import"))
    {
        familyfile::vTellCannotRead(strPath);
        return false;
    }
    RZ6DeviceMemoryInfo sRecord;
    auto pcSet = std::make_unique<CRZ6ProcObjSet>();
    vInitSettingsRecord(*pcSet, sRecord, CXPString("Name"));
    SRZ7ImportRecord sRZ7;
    familyfile::CFileReader r(vecData);
    if (!r.bHeaderOK() || !sRZ7.bRead(r.ar()) || !bReadRZ7ImportSet(r.ar(), *pcSet) || !r.bReadWhole() ||
        !pcSet->bIsValid())
    {
        familyfile::vTellRefused(strPath, familyfile::TEXT_SETTINGS_CORRUPT,
                                 "not a whole, valid RZ7 preset file of a known version");
        return false;
    }
    std::memcpy(sRecord.chName, sRZ7.chName, sizeof sRecord.chName);
    for (uint32_t c = 0; c < RZ6_NUM_CHANNELS; ++c)
    {
        const uint32_t ulFrom = c < RZ6_NUM_INPUTS ? c : RZ7_IMPORT_INPUTS + (c - RZ6_NUM_INPUTS);
        std::memcpy(sRecord.chChannelNames[c], sRZ7.chChannelNames[ulFrom], RZ6_CHANNEL_NAME_SIZE);
        // An input's link byte names inputs: those beyond D have no RZ6 counterpart.
        sRecord.ucLinks[c] = c < RZ6_NUM_INPUTS ? sRZ7.ucLinks[ulFrom] & 0x0F : sRZ7.ucLinks[ulFrom];
    }
    // The FIR mode is 0: the empty configuration goes. The GEQ graph is left: the import runs from
    // the Presets view, and showing the GEQ view builds its curves again.
    vApplyLoadedSettings(sRecord, *pcSet, RZ6_CURVES_PEQ | RZ6_CURVES_DEQ | RZ6_CURVES_COMPRESSOR);
    return true;
}
