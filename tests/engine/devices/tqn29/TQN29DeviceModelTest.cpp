// The TQN29 device object: which type codes make one, its channel counts, the defaults of its
// information record, current settings and presets, its record in the system file, the checks after a
// load, and the family's registration with the core.

#include "core/DeviceFamilyRegistry.h"
#include "core/DeviceTypeTable.h"
#include "devices/tqn29/TQN29Device.h"
#include "devices/tqn29/TQN29Family.h"
#include "foundation/XPArchive.h"
#include "model/RemoteParamTarget.h"
#include "support/DeviceTestBytes.h"
#include "support/StoredBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace devtest;

namespace
{
// These tests build TQN29 devices without a core and check counts, defaults, icon lifetime,
// base-class answers and the queued name message. The record tests store a device to bytes, change
// single words at computed offsets, and load the result into a fresh device, so whatever differs
// from the defaults must have come from the record. The offsets are measured back from the end of
// the record, and they hold only while the item sizes and their order do. Slot numbers given to
// the getters start at 1, with 0 for the current settings, while the preset arrays start at 0.
std::unique_ptr<CTQN29Device> pcMakeTQN29(int32_t lModel = 502)
{
    return std::make_unique<CTQN29Device>(nullptr, lModel, 7, CXPString("Hall Matrix"));
}

Bytes vecTQN29DeviceRecord(CTQN29Device& d)
{
    return vecStoredBody([&](CXPArchive& ar) { d.vSerialize(ar); });
}

// Where the used-preset count stands in a device record whose used presets are nUsed: before them
// and the remote file at the end.
size_t nTQN29CountAt(const Bytes& v, CTQN29Device& d, size_t nUsed)
{
    // The remote file is measured from a default one, so the offset is right only for a device
    // whose own remote file takes as many bytes.
    CRemoteFile cEmpty;
    const size_t nRemote = vecStoredBody([&](CXPArchive& ar) { cEmpty.bSerialize(ar); }).size();
    const size_t nSet = vecStoredBody([&](CXPArchive& ar) { d.m_cCurrentProcObjs.vSerialize(ar); }).size();
    // Each used preset takes a 4-byte index, a 516-byte memory record and an image of nSet bytes.
    // With two used presets, 2 * (520 + nSet) bytes and the remote file come off the end, then 4
    // more to reach the start of the count.
    return v.size() - nRemote - nUsed * (4 + 516 + nSet) - 4;
}
} // namespace

TEST(TQN29Model, CountsFollowTheTypeTable)
{
    for (int32_t lModel : {502, 505, 507})
    {
        auto d = pcMakeTQN29(lModel);
        EXPECT_EQ(d->ulGetNumOutputs(), 16u) << lModel;
        EXPECT_EQ(d->ulGetNumNetworkInputs(), 16u) << lModel;
        EXPECT_EQ(d->ulGetNumInputs(), 0u) << lModel;
        EXPECT_EQ(d->ulGetNumChannels(), 16u) << lModel;
        EXPECT_EQ(d->ulGetMaxChannels(), 16u) << lModel;
        EXPECT_EQ(d->ulGetDeviceFamily(), 6u) << lModel;
    }
    // Codes lying between and beside the real models give zero outputs, which is what the factory
    // test relies on to tell units from other codes.
    for (int32_t lModel : {501, 503, 504, 506, 508})
        EXPECT_EQ(CTQN29Device::ulGetModelOutputs(lModel), 0u) << lModel;
}

TEST(TQN29Model, FactoryMakesEveryUnitOfTheTableAndNoCodeWithoutOutputs)
{
    EXPECT_EQ(CDeviceTypeTable::vecModelsOfFamily(DEVICE_FAMILY_TQN29).size(), 3u);
    // The sweep runs well past both ends of the family's codes, so a creator that accepts a
    // neighbouring code is caught as well as one that refuses a table row.
    for (int32_t lModel = 400; lModel < 600; ++lModel)
    {
        const CDeviceTypeInfo* p = CDeviceTypeTable::pcFind(lModel);
        const bool bRow = p && p->eFamily == DEVICE_FAMILY_TQN29;
        std::unique_ptr<CDevice> d(pcCreateTQN29Device(nullptr, lModel, 3, CXPString("x")));
        EXPECT_EQ(d != nullptr, bRow && CTQN29Device::ulGetModelOutputs(lModel) > 0) << lModel;
        if (bRow)
        {
            ASSERT_TRUE(d) << lModel;
            EXPECT_GT(d->ulGetNumChannels(), 0u) << lModel;
        }
    }
}

TEST(TQN29Model, RegisteredCreatorIsTheFamilys)
{
    // An empty creator goes in first, so the device made below can only come from the registration
    // call that follows. The previous creator is kept because the registry is shared with other
    // tests.
    const DeviceCreator fnPrevious = vRegisterDeviceFamily(DEVICE_FAMILY_TQN29, DeviceCreator());
    vRegisterTQN29Family();
    std::unique_ptr<CDevice> d(CDeviceFamilyRegistry::pcCreate(nullptr, 507, 4, CXPString("Dev")));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->m_ulDeviceId, 4);
    EXPECT_NE(dynamic_cast<CTQN29Device*>(d.get()), nullptr);
    EXPECT_EQ(CDeviceFamilyRegistry::pcCreate(nullptr, 503, 5, CXPString("x")), nullptr);
    vRegisterDeviceFamily(DEVICE_FAMILY_TQN29, fnPrevious);
}

TEST(TQN29Model, NewDeviceHoldsTheFamilyDefaults)
{
    auto d = pcMakeTQN29();
    EXPECT_EQ(d->nGetActivePreset(), -1);
    EXPECT_FALSE(d->bIsLocked());
    EXPECT_FALSE(d->bIsFirmwareUpdateAvailable());
    EXPECT_EQ(d->m_sDeviceInfo.ulSampleRate, 96000u);
    EXPECT_EQ(d->m_sDeviceInfo.ucReserved86, 64);
    EXPECT_TRUE(d->m_sEditDeviceInfo == d->m_sDeviceInfo);
    EXPECT_EQ(d->m_strNetworkInputNames[0].sGetString(), "Dante In 1");
    EXPECT_EQ(d->m_strNetworkInputNames[15].sGetString(), "Dante In 16");
    for (uint8_t b : d->m_abPresetUsed)
        EXPECT_EQ(b, 0);

    EXPECT_EQ(d->m_sCurrentMemoryInfo.strGetName().sGetString(), "Current Settings");
    EXPECT_EQ(d->strGetChannelName(4).sGetString(), "Output 5");
    EXPECT_EQ(d->strGetChannelName(15).sGetString(), "Output 16");
    EXPECT_TRUE(d->strGetChannelName(16).bIsEmpty());
    EXPECT_EQ(d->m_acPresetMemInfo[29].strGetName().sGetString(), "Preset 30");
    // Bit 15 is output 16's own bit, so by default that output is linked with no other.
    EXPECT_EQ(d->m_acPresetMemInfo[29].aulLinkMask3[15], 0x8000u);
    EXPECT_EQ(d->pcGetSettings(31), nullptr) << "slots beyond the thirty presets are refused";
    EXPECT_EQ(d->pcGetMemoryInfo(31), nullptr);

    // The current settings and the last preset slot must start out alike, so both go through the
    // same checks.
    for (CTQN29ProcObjSet* s : {&d->m_cCurrentProcObjs, d->pcGetSettings(30)})
    {
        EXPECT_EQ(s->m_cOutputMeter[15].m_lLevel, -6000);
        // Filters are stored sixteen to an output: 16 * 7 is the first band of output 8 and 16 * 7
        // + 15 its last.
        EXPECT_EQ(s->m_cPEQ[16 * 7].m_ulFrequency, 3175u);
        EXPECT_EQ(s->m_cPEQ[16 * 7 + 15].m_ulFrequency, 560000u);
        EXPECT_EQ(s->m_cLimiter[9].lGetThresholdOffset(), 2200);
        EXPECT_TRUE(s->bIsValid());
        for (uint32_t k = 0; k < 16; ++k)
            for (uint32_t o = 0; o < 16; ++o)
                EXPECT_EQ(s->m_cMatrixGain[k * 16 + o].m_ucFlags & 1, k == o ? 0 : 1) << k << " " << o;
    }
}

TEST(TQN29Model, IconsLiveWhileAnyDeviceDoes)
{
    // This holds only if no TQN29 device is alive elsewhere in the process, because the icons are
    // shared by all of them.
    EXPECT_EQ(CTQN29Device::pcGetWarningIcon(), nullptr);
    {
        auto a = pcMakeTQN29();
        auto b = pcMakeTQN29(505);
        EXPECT_NE(CTQN29Device::pcGetLockIcon(), nullptr);
        // The first device made goes first, which shows that the icons belong to no single device
        // but last until the final one is gone.
        a.reset();
        EXPECT_NE(CTQN29Device::pcGetWarningIcon(), nullptr);
    }
    EXPECT_EQ(CTQN29Device::pcGetWarningIcon(), nullptr);
    // A device made after the icons were released must load them again.
    auto c = pcMakeTQN29();
    EXPECT_NE(CTQN29Device::pcGetWarningIcon(), nullptr);
}

TEST(TQN29DeviceRecord, UsedPresetsAreStoredByIndexAndMarkedUsedOnLoad)
{
    auto d = pcMakeTQN29();
    d->m_sDeviceInfo.ulFirmwareVersion = 10203004;
    const uint8_t mac[6] = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F};
    std::memcpy(d->m_sDeviceInfo.aucMAC, mac, 6);
    d->m_abPresetUsed[2] = 1;
    d->m_abPresetUsed[16] = 1;
    d->m_acPresetMemInfo[16].vSetName(CXPString("Evening"));
    // Slot 17 is array index 16, the same preset marked used and named above.
    d->pcGetSettings(17)->m_cMatrixGain[40].m_lGain = -700;
    d->m_cCurrentProcObjs.m_cInputGain[3].m_lGain = -300;
    const Bytes v = vecTQN29DeviceRecord(*d);
    const size_t nCount = nTQN29CountAt(v, *d, 2);
    EXPECT_EQ(ulAt(v.data(), nCount), 2u);
    EXPECT_EQ(ulAt(v.data(), nCount + 4), 2u) << "slot 3 is stored as index 2";

    auto e = pcMakeTQN29();
    CArchiveOverBody load(v);
    e->vSerialize(load.ar());
    EXPECT_TRUE(load.ar().bIsGood());
    for (uint32_t p = 0; p < 30; ++p)
        EXPECT_EQ(e->m_abPresetUsed[p], p == 2 || p == 16 ? 1 : 0) << p;
    EXPECT_EQ(e->m_acPresetMemInfo[16].strGetName().sGetString(), "Evening");
    EXPECT_EQ(e->pcGetSettings(17)->m_cMatrixGain[40].m_lGain, -700);
    EXPECT_EQ(e->m_cCurrentProcObjs.m_cInputGain[3].m_lGain, -300);
    EXPECT_EQ(e->m_sDeviceInfo.ulFirmwareVersion, 10203004u);
    // The address was set only in the information record, so a match here shows that loading also
    // carries it into the device's own field.
    EXPECT_EQ(std::memcmp(e->m_ucMAC, mac, 6), 0);
    // Storing the loaded device again compares the whole record, including fields not checked one
    // by one.
    EXPECT_EQ(vecTQN29DeviceRecord(*e), v);
}

TEST(TQN29DeviceRecord, Version1HasNoRemoteFileAndBadRecordsChangeNothing)
{
    auto d = pcMakeTQN29();
    d->m_abPresetUsed[0] = 1;
    d->m_cCurrentProcObjs.m_cOutputGain[0].m_lGain = -1100;
    const Bytes v = vecTQN29DeviceRecord(*d);
    const size_t nCount = nTQN29CountAt(v, *d, 1);
    // The record's version word stands before the information record (132 bytes in its archive form),
    // the current image and the current memory record (516).
    const size_t nSet = vecStoredBody([&](CXPArchive& ar) { d->m_cCurrentProcObjs.vSerialize(ar); }).size();
    const size_t nVersion = nCount - 516 - nSet - 132 - 4;
    // Stops here if the layout has shifted, since the patches below would otherwise hit some other
    // word.
    ASSERT_EQ(ulAt(v.data(), nVersion), 2u);

    CRemoteFile cEmpty;
    const size_t nRemote = vecStoredBody([&](CXPArchive& ar) { cEmpty.bSerialize(ar); }).size();
    // A version 1 record ends after the presets. Cutting the tail leaves the earlier offsets
    // valid, so nVersion can still be used.
    Bytes v1(v.begin(), v.end() - static_cast<std::ptrdiff_t>(nRemote));
    vPutAt(v1, nVersion, 1);
    auto e = pcMakeTQN29();
    CArchiveOverBody load1(v1);
    e->vSerialize(load1.ar());
    EXPECT_TRUE(load1.ar().bIsGood());
    EXPECT_EQ(e->m_abPresetUsed[0], 1);
    EXPECT_EQ(e->m_cCurrentProcObjs.m_cOutputGain[0].m_lGain, -1100);

    Bytes v3 = v;
    vPutAt(v3, nVersion, 3);
    Bytes vIndex30 = v;
    // Indices run from 0 to 29, so 30 is the first one past the end; the next case reads as -1 if
    // taken as signed.
    vPutAt(vIndex30, nCount + 4, 30);
    Bytes vNegative = v;
    vPutAt(vNegative, nCount + 4, 0xFFFFFFFFu);
    Bytes vCount31 = v;
    vPutAt(vCount31, nCount, 31);
    // One missing byte falls in the remote file, after the settings and presets have been read, so
    // this case shows that nothing is taken over before the record has been read to its end.
    const Bytes vCut(v.begin(), v.end() - 1);
    for (const Bytes& bad : {v3, vIndex30, vNegative, vCount31, vCut})
    {
        auto f = pcMakeTQN29();
        CArchiveOverBody load(bad);
        f->vSerialize(load.ar());
        EXPECT_FALSE(load.ar().bIsGood());
        EXPECT_EQ(f->m_abPresetUsed[0], 0);
        // The stored gain was -1100, so 0 means the fresh device kept its default.
        EXPECT_EQ(f->m_cCurrentProcObjs.m_cOutputGain[0].m_lGain, 0);
    }
}

TEST(TQN29DeviceRecord, LoadedSettingsAreCheckedCurrentFirstThenUsedPresets)
{
    struct Row
    {
        int nPreset; // 0 the current settings, else the slot broken
        bool bUsed;
        const char* pszError;
    };
    const Row rows[] = {
        {0, false, "Error Loading TQN29 Device Current Settings. \n"},
        {12, true, "Error Loading TQN29 Device Preset Settings. Preset: 12\n"},
        {12, false, ""},
    };
    for (const Row& r : rows)
    {
        auto d = pcMakeTQN29();
        CTQN29ProcObjSet* s = d->pcGetSettings(static_cast<uint32_t>(r.nPreset));
        // A threshold of 9000 is out of range and makes the chosen set invalid.
        s->m_cLimiter[4].m_lThreshold = 9000;
        if (r.nPreset > 0)
            d->m_abPresetUsed[static_cast<size_t>(r.nPreset - 1)] = r.bUsed ? 1 : 0;
        CXPString strError;
        // An empty expected text stands for success, so the result and the message are checked
        // against each other.
        EXPECT_EQ(d->bValidateLoadedSettings(strError), *r.pszError == 0) << r.nPreset;
        EXPECT_EQ(strError.sGetString(), r.pszError) << r.nPreset;
    }
}

TEST(TQN29Model, OperationsTheFamilyLeavesToTheDeviceBaseAnswerTheirDefaults)
{
    auto d = pcMakeTQN29();
    // Calls go through the base type, as they would from code that knows only CDevice.
    CDevice& base = *d;
    EXPECT_TRUE(base.strGetSourceItemText(0, 0).bIsEmpty());
    EXPECT_TRUE(base.strGetModuleName(0).bIsEmpty());
    EXPECT_EQ(base.nGetModuleOfChannel(3), -1);
    EXPECT_EQ(base.ulGetNumFreeBands(3), 0u);
    EXPECT_FALSE(base.bIsLinkableParam(ParamRef{}));
    const CXPRect rc = base.cDrawSystemObjectPart(nullptr, CXPRect{1, 2, 3, 4}, 0, 0);
    // The OR of the four edges is zero only when each is zero; the rectangle passed in has none,
    // so returning it unchanged would fail.
    EXPECT_EQ(rc.left | rc.top | rc.right | rc.bottom, 0);
    std::vector<CRemoteParamTarget> vecList(2);
    base.vGetSourceTargets(vecList);
    // The list goes in with two entries, so both clearing it and adding to it would show.
    EXPECT_EQ(vecList.size(), 2u);
}

TEST(TQN29Model, DeviceNameIsSentCutToFortyNineCharactersAndAZero)
{
    auto d = std::make_unique<CTQN29Device>(nullptr, 502, 7, CXPString(std::string(60, 'n')));
    d->vSendDeviceName();
    const std::vector<CQueued> q = vecTakeQueued(*d);
    ASSERT_EQ(q.size(), 1u);
    Bytes expected;
    // The length word counts the terminating zero: 49 characters and a zero make 50, and the
    // payload is 54 bytes with the word itself.
    vU32(expected, 50);
    vText(expected, std::string(49, 'n'), 50);
    EXPECT_EQ(q[0].lMethod, 113);
    EXPECT_EQ(q[0].payload, expected);
    EXPECT_TRUE(q[0].bExpectingReply);
    EXPECT_EQ(q[0].lTimeout, 50);
}
