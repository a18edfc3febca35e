// The device factory: the type table, the family registry, naming and numbering, adding and
// deleting devices, handing devices found on the comms thread to the main thread, the match list
// and MAC replacement. Families are stood in for by a test device class registered per family.

#include "FactoryFakes.h"

#include "core/DeviceTypeTable.h"
#include "foundation/SharedHelpers.h"
#include "support/HeadlessPlatformServices.h"
#include "support/TestFamilyDevice.h"

#include <boost/asio.hpp>
#include <gtest/gtest.h>

#include <climits>
#include <future>

using namespace factory_fakes;
using namespace std::chrono_literals;

namespace
{

// One family and the model numbers expected in it. The rows are typed by hand instead of being
// read from CDeviceTypeTable, so a model that is moved or dropped there fails a test rather than
// changing both sides of the comparison.
struct SFamilyRow
{
    uint32_t ulFamily;
    std::vector<int32_t> vecModels;
};

// The type table, written out from the product rows.
const std::vector<SFamilyRow> kTable = {
    {DEVICE_FAMILY_K37, {201, 202, 204, 206, 207, 209, 210, 211, 213, 214, 215, 216, 217, 218, 220,
                         221, 222, 224, 225, 228, 230, 231, 232, 233, 236, 237, 239, 242, 243}},
    {DEVICE_FAMILY_RZ6, {235, 240, 241, 301, 302, 303, 304, 305, 306, 311, 312,
                         313, 314, 315, 316, 317, 318, 320, 321, 322, 323, 324}},
    {DEVICE_FAMILY_J9, {203, 205, 208, 219, 223, 226, 227, 229, 234, 238}},
    {DEVICE_FAMILY_PXR, {401}},
    {DEVICE_FAMILY_RZ7, {501, 506, 508, 511, 512, 513, 514, 521, 522, 523, 524, 525, 526}},
    {DEVICE_FAMILY_TQN29, {502, 505, 507}},
    {DEVICE_FAMILY_HB6, {405, 406, 407}},
    {DEVICE_FAMILY_RZ8, {319, 600, 601, 602, 611, 612}},
    {DEVICE_FAMILY_PEER, {999}},
};

// Numbers that must belong to no family. Most sit in gaps or right beside a used range: 212 lies
// between 211 and 213, 244 follows 243 and 325 follows 324. The rest are zero, a negative number
// and the two ends of int32_t. A model added to the product table must be taken out of this list.
const std::vector<int32_t> kUnknownModels = {0,   -1,  200, 212, 244, 300, 307, 308,  309,       310,
                                             325, 400, 402, 404, 408, 503, 504, 509,  510,       515,
                                             520, 527, 599, 603, 610, 613, 998, 1000, INT32_MIN, INT32_MAX};

// The three MACs differ in the last byte alone, so a comparison that stops short of the sixth byte
// would take them for the same unit.
const uint8_t kFactoryMacA[6] = {0x00, 0x1D, 0xC1, 0x00, 0x00, 0x0A};
const uint8_t kFactoryMacB[6] = {0x00, 0x1D, 0xC1, 0x00, 0x00, 0x0B};
const uint8_t kMacC[6] = {0x00, 0x1D, 0xC1, 0x00, 0x00, 0x0C};

// Gives null for a null pointer and for a device that is not the test class, so callers that
// dereference the result rely on the test families being registered.
CTestFamilyDevice* pcTest(CDevice* p)
{
    return dynamic_cast<CTestFamilyDevice*>(p);
}

// Gives each test a fresh core surrounded by recording fakes. The fakes are members, so they exist
// before SetUp builds the core, and TearDown destroys the core while they are still alive. Devices
// are counted before and after, which makes every test answer for the objects it creates: they are
// either added to the core or deleted by the test.
class DeviceFactory : public ::testing::Test
{
protected:
    // The live count is taken before the core exists. The message and panel logs are emptied after
    // it is built, so whatever its construction recorded does not show up in a test's counts.
    void SetUp() override
    {
        m_nLiveAtStart = CTestFamilyDevice::s_nLive;
        m_pCore = std::make_unique<CCore>();
        m_cPlatform.vClearMessages();
        m_cPanels.m_vecLog.clear();
    }
    // The core goes first because it frees the devices it still holds; only then can the live
    // count be compared. A device that a test created but neither added nor deleted makes the
    // count too high, and one freed twice makes it too low.
    void TearDown() override
    {
        m_pCore.reset();
        EXPECT_EQ(CTestFamilyDevice::s_nLive, m_nLiveAtStart) << "devices leaked or freed twice";
    }

    CCore& core() { return *m_pCore; }

    // A device of the model added to the system on this (the main) thread.
    CTestFamilyDevice* pcAdd(int32_t lModel, const uint8_t* mac = nullptr, const std::string& addr = "")
    {
        // Id 0 asks the factory to take the next id from the counter. The name is also the
        // factory's choice, so the order of pcAdd calls in a test decides which device is "Device
        // 1", "Device 2" and so on.
        CDevice* p = core().pcCreateDeviceOfModel(lModel, 0, addr, "");
        EXPECT_NE(p, nullptr);
        if (!p)
            return nullptr;
        // The MAC is set before the device is added, so the core already sees it while adding.
        // Without one the device keeps the zero MAC of a unit that has not been online.
        if (mac)
            std::copy(mac, mac + 6, p->m_ucMAC);
        // Peers need their own call, which also puts them on the peer list and the connections
        // rack. Both calls pass mode 0 and false, so no undo record is made and a test can count
        // the records of its own actions.
        if (lModel == DEVICE_MODEL_PEER)
            core().vAddPeerDevice(p, 0, false);
        else
            core().vAddDevice(p, 0, false);
        return pcTest(p);
    }

    // Runs fn on the comms thread and waits for it.
    void vOnComms(const std::function<void()>& fn)
    {
        // The lambda captures locals by reference, which works because this method does not go on
        // until the promise is set.
        std::promise<void> done;
        boost::asio::post(core().cGetIOContext(),
                          [&]
                          {
                              fn();
                              done.set_value();
                          });
        // The limit turns a blocked comms thread into a failed test instead of a hang. A failed
        // ASSERT here leaves only this helper, so the calling test still runs on; that is why
        // callers check the pointers they got before using them.
        ASSERT_EQ(done.get_future().wait_for(5s), std::future_status::ready);
    }

    CHeadlessPlatformServices m_cPlatform;
    CTestFamilies m_cFamilies;
    CRecordingObjectFactory m_cObjects;
    CRecordingPanelFactory m_cPanels;
    // Declared after the fakes, so by the rule of reverse destruction it would still go before
    // them if TearDown had not already reset it.
    std::unique_ptr<CCore> m_pCore;
    // The counter is static and shared by all tests in the process, so the check compares with
    // this starting value and not with zero.
    int m_nLiveAtStart = 0;
};

} // namespace

// ---- The type table ---------------------------------------------------------------------------------------

TEST(DeviceTypeTable, EveryModelHasItsFamilyAndNothingElseIsListed)
{
    // Counting the expected rows closes the check from the other side. Every expected model is
    // looked up, and the table must then have exactly as many rows, here 88, so an extra model in
    // the table is noticed even if kUnknownModels does not name it.
    size_t nRows = 0;
    for (const SFamilyRow& row : kTable)
        for (int32_t m : row.vecModels)
        {
            const CDeviceTypeInfo* p = CDeviceTypeTable::pcFind(m);
            // An ASSERT and not an EXPECT, because the next line dereferences the pointer.
            ASSERT_NE(p, nullptr) << "model " << m;
            EXPECT_EQ(p->eFamily, row.ulFamily) << "model " << m;
            ++nRows;
        }
    EXPECT_EQ(CDeviceTypeTable::vecAll().size(), nRows);
    for (int32_t m : kUnknownModels)
        EXPECT_EQ(CDeviceTypeTable::pcFind(m), nullptr) << "model " << m;
    // The comparison is between vectors, so the models must also come back in this order.
    EXPECT_EQ(CDeviceTypeTable::vecModelsOfFamily(DEVICE_FAMILY_TQN29),
              (std::vector<int32_t>{502, 505, 507}));
}

TEST(DeviceTypeTable, BrandsAgreeWithTheBrandTestsOfTheDevices)
{
    // The device's own brand tests are the reference; the table must say the same for every row.
    for (const CDeviceTypeInfo& r : CDeviceTypeTable::vecAll())
    {
        // Built directly with a null core, without the registry, because the brand tests need only
        // the model and family. The object ends with each round of the loop.
        CTestFamilyDevice d(nullptr, r.lModelId, 1, CXPString("x"), r.eFamily);
        const std::vector<std::pair<EDeviceBrand, bool>> tests = {
            {DEVICE_BRAND_QVL, d.bIsQVLDevice()},
            {DEVICE_BRAND_OKT, d.bIsOKTDevice()},
            {DEVICE_BRAND_BRASKNINE, d.bIsBraskNineDevice()},
            {DEVICE_BRAND_TARPO, d.bIsTarpoDevice()},
            {DEVICE_BRAND_WEN, d.bIsWENDevice()},
            {DEVICE_BRAND_GRINDLE, d.bIsGrindleDevice()},
            {DEVICE_BRAND_LXM, d.bIsLXMDevice()},
            {DEVICE_BRAND_VKH, d.bIsVKHDevice()},
            {DEVICE_BRAND_PAVOX, d.bIsPavoxDevice()},
            {DEVICE_BRAND_MODEL321, d.bIsModel321()},
            {DEVICE_BRAND_LUMENY, d.bIsLumenyDevice()},
            {DEVICE_BRAND_VALUMY, d.bIsValumyDevice()},
            {DEVICE_BRAND_MIRELANE, d.bIsMirelaneDevice()},
        };
        // Starts at no brand, so a model for which none of the tests holds must also have
        // DEVICE_BRAND_NONE in the table.
        EDeviceBrand eFromTests = DEVICE_BRAND_NONE;
        for (const auto& [eBrand, bHolds] : tests)
            if (bHolds)
            {
                // Still being at no brand here proves that no earlier test in the list held. A
                // second match would otherwise silently replace the first and could hide an
                // overlap between two brand tests.
                EXPECT_EQ(eFromTests, DEVICE_BRAND_NONE) << "model " << r.lModelId << " has two brands";
                eFromTests = eBrand;
            }
        EXPECT_EQ(r.eBrand, eFromTests) << "model " << r.lModelId;
    }
}

TEST(DeviceTypeTable, NamesOfFamiliesAndModels)
{
    // Both arrays are indexed by family number, so their order is that of the DEVICE_FAMILY
    // constants. They hold nine entries each, and a new family needs one in both or the loop would
    // read past their ends.
    const char* const names[] = {"Peer", "K37", "RZ6", "J9", "PXR", "RZ7", "TQN29", "HB6", "RZ8"};
    const char* const classes[] = {"CTarn",      "CK37Device",   "CRZ6Device", "CJ9Device", "CPXRDevice",
                                   "CRZ7Device", "CTQN29Device", "CHB6Device", "CRZ8Device"};
    for (uint32_t f = 0; f < DEVICE_FAMILY_COUNT; ++f)
    {
        EXPECT_STREQ(CDeviceTypeTable::pchFamilyName(f), names[f]);
        EXPECT_STREQ(CDeviceTypeTable::pchFamilyClassName(f), classes[f]);
    }
    // Nine is the first number after the last family. The answer is an empty string and not null,
    // so callers can print it without a check.
    EXPECT_STREQ(CDeviceTypeTable::pchFamilyName(9), "");
    // The display name belongs to the model, not the family: 201 and 209 are both in the K37
    // family but are shown as "K37" and "UK37".
    EXPECT_EQ(CDeviceTypeTable::strGetDisplayName(201), "K37");
    EXPECT_EQ(CDeviceTypeTable::strGetDisplayName(209), "UK37");
    EXPECT_EQ(CDeviceTypeTable::strGetDisplayName(312), "UK37X");
    EXPECT_EQ(CDeviceTypeTable::strGetDisplayName(602), "UGF35");
    EXPECT_EQ(CDeviceTypeTable::strGetDisplayName(215), "K37 215"); // a partner model without a fixed name
    // Model 212 is in no family, so there is not even a family name to fall back on as there is
    // for 215.
    EXPECT_EQ(CDeviceTypeTable::strGetDisplayName(212), "");
    // These are the two families whose devices are asked when a MAC is replaced or a device id is
    // matched, as the tests with models 401 and 405 show further down.
    EXPECT_TRUE(CDeviceTypeTable::bIsWallRemoteFamily(DEVICE_FAMILY_PXR));
    EXPECT_TRUE(CDeviceTypeTable::bIsWallRemoteFamily(DEVICE_FAMILY_HB6));
    EXPECT_FALSE(CDeviceTypeTable::bIsWallRemoteFamily(DEVICE_FAMILY_RZ8));
}

TEST(DeviceFamilyRegistry, RegistrationReplacesAndRestores)
{
    // This test does not use the fixture, so no test family is registered. The registry is shared
    // by the whole process, and this line holds only if earlier tests put back what they
    // registered.
    EXPECT_FALSE(bIsDeviceFamilyRegistered(DEVICE_FAMILY_J9));
    {
        CScopedDeviceFamily j9(DEVICE_FAMILY_J9, CTestFamilyDevice::fnCreator(DEVICE_FAMILY_J9));
        EXPECT_TRUE(bIsDeviceFamilyRegistered(DEVICE_FAMILY_J9));
        {
            // An empty creator counts as not registered. This nested scope hides the outer J9
            // creator, and its end must bring that one back instead of leaving the family empty.
            CScopedDeviceFamily none(DEVICE_FAMILY_J9, DeviceCreator());
            EXPECT_FALSE(bIsDeviceFamilyRegistered(DEVICE_FAMILY_J9));
        }
        EXPECT_TRUE(bIsDeviceFamilyRegistered(DEVICE_FAMILY_J9));
        // The registry passes the id and name straight to the creator. Counting ids, choosing
        // names and refusing duplicate addresses are left to the core's pcCreateDeviceOfModel.
        std::unique_ptr<CDevice> p(CDeviceFamilyRegistry::pcCreate(nullptr, 203, 7, CXPString("n")));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->ulGetDeviceFamily(), uint32_t(DEVICE_FAMILY_J9));
        EXPECT_EQ(p->m_ulDeviceId, 7);
        // A model of another family does not reach the J9 creator.
        EXPECT_EQ(CDeviceFamilyRegistry::pcCreate(nullptr, 201, 7, CXPString("n")), nullptr);
    }
    EXPECT_FALSE(bIsDeviceFamilyRegistered(DEVICE_FAMILY_J9));
    // The count is one past the last family and must be answered with false, not used as an index.
    EXPECT_FALSE(bIsDeviceFamilyRegistered(DEVICE_FAMILY_COUNT));
    // Out-of-range family numbers are refused.
    EXPECT_FALSE(vRegisterDeviceFamily(42, CTestFamilyDevice::fnCreator(42)));
    // The refused registration must also leave nothing behind that a later query could find.
    EXPECT_FALSE(bIsDeviceFamilyRegistered(42));
}

TEST(DeviceFamilyRegistry, TraitsAreTheCoresUntilAFamilyRegistersItsOwn)
{
    // What the core holds for families that registered nothing.
    struct Row
    {
        uint32_t ulFamily;
        uint32_t ulInputs;
        uint32_t ulOutputs;
        // A pointer to a member and not to a buffer, since the registry is shared by all cores and
        // each core has its own buffers. Null means that the family has no copy buffer.
        CCopyBuffer CCore::*pmCopy;
    };
    // The last two rows are not families. They must get the same empty traits as the peer family,
    // so that callers can ask about any number without checking its range first.
    const Row rows[] = {
        {DEVICE_FAMILY_K37, 0x007C, 0x1F00, &CCore::m_cK37Copy},
        {DEVICE_FAMILY_RZ6, 0x207C, 0x0F00, &CCore::m_cRZ6Copy},
        {DEVICE_FAMILY_RZ8, 0, 0, &CCore::m_cRZ8Copy},
        {DEVICE_FAMILY_HB6, 0, 0, &CCore::m_cHB6ItemCopy},
        {DEVICE_FAMILY_PEER, 0, 0, nullptr},
        {DEVICE_FAMILY_COUNT, 0, 0, nullptr},
        {42, 0, 0, nullptr},
    };
    // Declared before the core so that it outlives it, as in the fixture, which this plain TEST
    // does not have.
    CHeadlessPlatformServices platform;
    CCore core;
    for (const Row& r : rows)
    {
        const DeviceFamilyTraits t = CDeviceFamilyRegistry::cGetTraits(r.ulFamily);
        EXPECT_EQ(t.ulInputLinkExclusions, r.ulInputs) << "family " << r.ulFamily;
        EXPECT_EQ(t.ulOutputLinkExclusions, r.ulOutputs) << "family " << r.ulFamily;
        EXPECT_EQ(t.pmCopyBuffer, r.pmCopy) << "family " << r.ulFamily;
        // The member pointer is applied to this particular core, so the address must be that of
        // its own buffer. For a null member pointer the function has to answer null, because
        // applying one is undefined.
        EXPECT_EQ(pcGetFamilyCopyBuffer(core, r.ulFamily), r.pmCopy ? &(core.*r.pmCopy) : nullptr)
            << "family " << r.ulFamily;
    }

    // A family's registration brings its traits with its creator; taking the creator away again
    // keeps the traits, and the saved traits put everything back.
    const DeviceFamilyTraits cSaved = CDeviceFamilyRegistry::cGetTraits(DEVICE_FAMILY_RZ8);
    DeviceFamilyTraits cOwn;
    cOwn.fnCreate = CTestFamilyDevice::fnCreator(DEVICE_FAMILY_RZ8);
    cOwn.ulInputLinkExclusions = 0x0003;
    cOwn.ulOutputLinkExclusions = 0x0300;
    // Deliberately another family's buffer: if the lookup still gave the core's own choice for
    // RZ8, the result would be m_cRZ8Copy and the check below would fail.
    cOwn.pmCopyBuffer = &CCore::m_cJ9Copy;
    CDeviceFamilyRegistry::vRegisterFamily(DEVICE_FAMILY_RZ8, cOwn);
    EXPECT_TRUE(bIsDeviceFamilyRegistered(DEVICE_FAMILY_RZ8));
    EXPECT_EQ(CDeviceFamilyRegistry::cGetTraits(DEVICE_FAMILY_RZ8).ulOutputLinkExclusions, 0x0300u);
    EXPECT_EQ(pcGetFamilyCopyBuffer(core, DEVICE_FAMILY_RZ8), &core.m_cJ9Copy);
    std::unique_ptr<CDevice> p(CDeviceFamilyRegistry::pcCreate(nullptr, 600, 3, CXPString("n")));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->ulGetDeviceFamily(), uint32_t(DEVICE_FAMILY_RZ8));
    // Takes away the creator alone. The link exclusions stay at the registered values, so
    // unregistering is not enough to return to the state before the test.
    vUnregisterDeviceFamily(DEVICE_FAMILY_RZ8);
    EXPECT_FALSE(bIsDeviceFamilyRegistered(DEVICE_FAMILY_RZ8));
    EXPECT_EQ(CDeviceFamilyRegistry::cGetTraits(DEVICE_FAMILY_RZ8).ulInputLinkExclusions, 0x0003u);
    // The saved traits were read while RZ8 had no creator, so registering them brings back the
    // exclusions and the buffer and still leaves the family unregistered. Without this step the
    // changed traits would reach later tests in the same process.
    CDeviceFamilyRegistry::vRegisterFamily(DEVICE_FAMILY_RZ8, cSaved);
    EXPECT_FALSE(bIsDeviceFamilyRegistered(DEVICE_FAMILY_RZ8));
    EXPECT_EQ(CDeviceFamilyRegistry::cGetTraits(DEVICE_FAMILY_RZ8).ulInputLinkExclusions, 0u);
    EXPECT_EQ(CDeviceFamilyRegistry::cGetTraits(DEVICE_FAMILY_RZ8).pmCopyBuffer, &CCore::m_cRZ8Copy);
}

// ---- Making devices ---------------------------------------------------------------------------------------

TEST_F(DeviceFactory, EveryModelMakesItsFamilyWithTheNextNameAndNumber)
{
    size_t nDevices = 0;
    size_t nPeers = 0;
    for (const SFamilyRow& row : kTable)
        for (int32_t m : row.vecModels)
        {
            SCOPED_TRACE("model " + std::to_string(m));
            // Read before the device is made, because creation moves the counter. The new device
            // must carry this value and the counter must then stand exactly one higher.
            const int32_t lCounter = core().m_cFileProperties.m_ulNextDeviceId;
            CDevice* p = core().pcCreateDeviceOfModel(m, 0, "", "");
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->ulGetDeviceFamily(), row.ulFamily);
            EXPECT_EQ(p->m_ulModelId, m);
            EXPECT_EQ(p->m_pCore, m_pCore.get());
            EXPECT_EQ(p->m_ulDeviceId, lCounter);
            EXPECT_EQ(core().m_cFileProperties.m_ulNextDeviceId, lCounter + 1);
            if (m == DEVICE_MODEL_PEER)
            {
                // Peers have a numbering of their own that starts at 1, so the only peer model is
                // called "Tarn 1" however many other devices were made before it.
                EXPECT_EQ(p->m_strName.sGetString(), "Tarn " + std::to_string(++nPeers));
                core().vAddPeerDevice(p, 0, false);
            }
            else
            {
                // Peers are in the device list too, so they count for "Device %d".
                EXPECT_EQ(p->m_strName.sGetString(),
                          "Device " + std::to_string(core().m_vecDevices.size() + 1));
                // Each device is added before the next is made, because the name is taken from the
                // number of listed devices: with two in the list the next is "Device 3". Left out
                // of the list, all of them would get the same name.
                core().vAddDevice(p, 0, false);
            }
            ++nDevices;
        }
    EXPECT_EQ(core().m_vecDevices.size(), nDevices);
    EXPECT_EQ(core().m_vecPeers.size(), nPeers);
}

TEST_F(DeviceFactory, UnknownModelsMakeNothingAndUseNoId)
{
    for (int32_t m : kUnknownModels)
    {
        // Both ways in are tried, since pcCreateDeviceOfModel only makes the object while
        // pcCreateDevice also adds it to the system and records an undo step.
        EXPECT_EQ(core().pcCreateDeviceOfModel(m, 0, "", ""), nullptr) << "model " << m;
        EXPECT_EQ(core().pcCreateDevice(m, "10.0.0.1"), nullptr) << "model " << m;
    }
    // The counter of a new system starts at 1, so an unchanged 1 shows that none of the refused
    // calls used up an id.
    EXPECT_EQ(core().m_cFileProperties.m_ulNextDeviceId, 1);
    EXPECT_TRUE(core().m_vecDevices.empty());
    EXPECT_TRUE(core().m_vecUndo.empty());
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_ADD_DEVICE), 0u);
}

TEST_F(DeviceFactory, AFamilyWithoutAClassMakesNothingAndSaysSo)
{
    // Replaces the creator that the fixture registered for K37. Being a local, it puts that
    // creator back when the test ends.
    CScopedDeviceFamily noK37(DEVICE_FAMILY_K37, DeviceCreator());
    testing::internal::CaptureStdout();
    CDevice* p = core().pcCreateDeviceOfModel(201, 0, "", "");
    // Ends the capture before anything is checked, so the messages of a failing check reach the
    // console and not the captured text.
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(p, nullptr);
    EXPECT_NE(out.find("No device class for model 201 (K37 family not available)"), std::string::npos) << out;
    EXPECT_EQ(core().m_cFileProperties.m_ulNextDeviceId, 1);
    // Other families still work and get the id that was not used up.
    CDevice* q = core().pcCreateDeviceOfModel(301, 0, "", "");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->m_ulDeviceId, 1);
    // The device was not added to the core, so the test still owns it.
    delete q;
}

TEST_F(DeviceFactory, ACreatorThatFailsMakesNothing)
{
    // Stands for a device constructor that throws. The factory has to catch the exception, print
    // its text and return null, and the id counter must stay where it was.
    CScopedDeviceFamily failing(DEVICE_FAMILY_RZ7,
                                [](CCore*, int32_t, int32_t, const CXPString&) -> CDevice*
                                { throw std::runtime_error("out of resources"); });
    testing::internal::CaptureStdout();
    EXPECT_EQ(core().pcCreateDeviceOfModel(501, 0, "", ""), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Error creating device of model 501 - out of resources"), std::string::npos) << out;
    EXPECT_EQ(core().m_cFileProperties.m_ulNextDeviceId, 1);
}

TEST_F(DeviceFactory, AFourthDeviceIsNamedFromTheCountAndTakesTheCounter)
{
    pcAdd(201);
    pcAdd(301);
    pcAdd(501);
    // The three devices have ids 1 to 3. Moving the counter to 17 separates the two sources: the
    // name follows the list, 3 + 1 = "Device 4", while the id follows the counter and becomes 17.
    core().m_cFileProperties.m_ulNextDeviceId = 17;
    CDevice* p = core().pcCreateDeviceOfModel(201, 0, "", "");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_strName.sGetString(), "Device 4");
    EXPECT_EQ(p->m_ulDeviceId, 17);
    EXPECT_EQ(core().m_cFileProperties.m_ulNextDeviceId, 18);
    delete p;
}

TEST_F(DeviceFactory, GivenIdsAreKeptAndIdsInUseAreSkipped)
{
    // A given id (the system file) leaves the counter alone.
    CDevice* p = core().pcCreateDeviceOfModel(201, 42, "", "");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_ulDeviceId, 42);
    EXPECT_EQ(core().m_cFileProperties.m_ulNextDeviceId, 1);
    core().vAddDevice(p, 0, false);

    // A counter that points at an id in use (a file whose counter is behind) skips it.
    core().m_cFileProperties.m_ulNextDeviceId = 42;
    CDevice* q = core().pcCreateDeviceOfModel(201, 0, "", "");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->m_ulDeviceId, 43);
    EXPECT_EQ(core().m_cFileProperties.m_ulNextDeviceId, 44);
    delete q;

    // A counter that is not positive never hands out 0 or a negative id.
    core().m_cFileProperties.m_ulNextDeviceId = -3;
    CDevice* r = core().pcCreateDeviceOfModel(201, 0, "", "");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_ulDeviceId, 1);
    EXPECT_EQ(core().m_cFileProperties.m_ulNextDeviceId, 2);
    delete r;
}

TEST_F(DeviceFactory, OneDeviceOfAModelPerAddressText)
{
    pcAdd(201, nullptr, "192.168.1.20");
    // The third case extends the stored address by one character, so a comparison by prefix would
    // wrongly refuse it.
    struct
    {
        int32_t lModel;
        const char* pchAddress;
        bool bMade;
    } const cases[] = {
        {201, "192.168.1.20", false}, // same model, same text
        {202, "192.168.1.20", true},  // another model may have it
        {201, "192.168.1.200", true}, // another text
        {201, "", true},              // no address is never a duplicate
    };
    for (const auto& c : cases)
    {
        CDevice* p = core().pcCreateDeviceOfModel(c.lModel, 0, c.pchAddress, "10.0.0.1");
        EXPECT_EQ(p != nullptr, c.bMade) << c.lModel << " at " << c.pchAddress;
        if (p)
        {
            // The third text argument is the unit's address and the fourth the local one. Both
            // must be stored as given, even when the address is empty.
            EXPECT_EQ(p->m_strIPAddress.sGetString(), c.pchAddress);
            EXPECT_EQ(p->m_strLocalIPAddress.sGetString(), "10.0.0.1");
        }
        // Freed in every round, so each case is compared only with the one device added at the
        // start. For a refused case the pointer is null, and deleting null does nothing.
        delete p;
    }
}

TEST_F(DeviceFactory, PeersAreNamedFromThePeerCountAndListedOnce)
{
    pcAdd(201);
    CDevice* p = core().pcCreateDeviceOfModel(999, 0, "", "");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_strName.sGetString(), "Tarn 1");
    // The factory lists it as a peer (the system file adds it to the devices itself)...
    EXPECT_EQ(core().m_vecPeers, std::vector<CDevice*>{p});
    // Only the 201 is counted: on the main thread creation puts a peer on the peer list but not
    // yet on the device list.
    EXPECT_EQ(core().m_vecDevices.size(), 1u);
    // ...and adding it does not list it twice.
    core().vAddPeerDevice(p, 0, true);
    EXPECT_EQ(core().m_vecPeers, std::vector<CDevice*>{p});
    EXPECT_EQ(core().m_vecDevices.back(), p);
    // A peer goes on the connections rack and ordinary devices on the first rack, so each of the
    // two racks holds one device here.
    EXPECT_EQ(CRecordingObjectFactory::cRack(core().m_pConnectionsRack).vecDevices, std::vector<CDevice*>{p});
    EXPECT_TRUE(CRecordingObjectFactory::cRack(core().m_vecRacks.front()).vecDevices.size() == 1u);
    ASSERT_EQ(core().m_vecUndo.size(), 1u);
    // Type 1 is the record of an added device; deleting one leaves type 0.
    EXPECT_EQ(CRecordingObjectFactory::cUndo(core().m_vecUndo[0]).lType, 1);

    CDevice* q = core().pcCreateDeviceOfModel(999, 0, "", "");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->m_strName.sGetString(), "Tarn 2");
    core().vAddPeerDevice(q, 0, false);
}

TEST_F(DeviceFactory, TheDeviceMenuAddsADeviceWithAnUndoRecord)
{
    // Creates and adds in one call, so the returned device already belongs to the core and must
    // not be deleted here.
    CDevice* p = core().pcCreateDevice(201, "192.168.1.50");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(core().m_vecDevices, std::vector<CDevice*>{p});
    EXPECT_EQ(p->m_strIPAddress.sGetString(), "192.168.1.50");
    EXPECT_TRUE(p->m_strLocalIPAddress.bIsEmpty());
    EXPECT_TRUE(bIsZeroMAC(p->m_ucMAC));
    ASSERT_EQ(core().m_vecUndo.size(), 1u);
    EXPECT_EQ(CRecordingObjectFactory::cUndo(core().m_vecUndo[0]).lType, 1);
    EXPECT_EQ(CRecordingObjectFactory::cUndo(core().m_vecUndo[0]).pDevice, p);
    // The same model at the same address again makes nothing.
    EXPECT_EQ(core().pcCreateDevice(201, "192.168.1.50"), nullptr);
    EXPECT_EQ(core().m_vecDevices.size(), 1u);
}

// ---- Adding and deleting ---------------------------------------------------------------------------------

TEST_F(DeviceFactory, AddingADevicePutsItEverywhereItBelongs)
{
    CDevice* p = core().pcCreateDeviceOfModel(201, 0, "", "");
    // The second argument is the mode for going online, which has no effect while the core is
    // offline. The third asks for an undo record.
    core().vAddDevice(p, 1, true);
    EXPECT_EQ(core().m_vecDevices, std::vector<CDevice*>{p});
    EXPECT_EQ(CRecordingObjectFactory::cRack(core().m_vecRacks.front()).vecDevices, std::vector<CDevice*>{p});
    EXPECT_TRUE(CRecordingObjectFactory::cRack(core().m_pConnectionsRack).vecDevices.empty());
    EXPECT_EQ(m_cPanels.nCount("select last"), 1u);
    ASSERT_EQ(core().m_vecUndo.size(), 1u);
    EXPECT_EQ(CRecordingObjectFactory::cUndo(core().m_vecUndo[0]).lType, 1);
    const auto added = m_cPlatform.vecMessages(UIMSG_ADD_DEVICE);
    ASSERT_EQ(added.size(), 1u);
    // The message carries the device pointer as a number, with a second value of 0. A hand-over
    // request from the comms thread uses the same message the other way round: no pointer, and
    // ADD_DEVICE_HANDOVER as the second value.
    EXPECT_EQ(added[0].ullData1, uint64_t(reinterpret_cast<uintptr_t>(p)));
    EXPECT_EQ(added[0].ullData2, 0u);
    EXPECT_TRUE(core().bIsModified());
    EXPECT_GE(m_cPlatform.nCount(UIMSG_REDRAW_TOOLBAR), 1u);
    // Offline: the device does not go online.
    EXPECT_TRUE(pcTest(p)->vecOnlineModes().empty());

    // The same object twice is added once.
    core().vAddDevice(p, 1, true);
    EXPECT_EQ(core().m_vecDevices.size(), 1u);
    EXPECT_EQ(core().m_vecUndo.size(), 1u);
}

TEST_F(DeviceFactory, AddingWhileOnlineConnectsTheDeviceWithTheMode)
{
    // Setting the flag is enough for the test: vAddDevice looks at it to decide whether the new
    // device goes online, and the test device just records the mode it was given.
    core().m_bOnline = true;
    CDevice* p = core().pcCreateDeviceOfModel(201, 0, "", "");
    core().vAddDevice(p, 1, false);
    EXPECT_EQ(pcTest(p)->vecOnlineModes(), std::vector<uint32_t>{1});
    core().m_bOnline = false;
}

TEST_F(DeviceFactory, AddingRefreshesTheLinkManagerOrTheBatchFirmwarePanelWhenShown)
{
    // What is refreshed depends on the panel shown at the moment of adding, so each half of the
    // test sets m_pMainPanel first.
    core().m_pMainPanel = core().pcGetSidePanel(SIDE_PANEL_LINKING);
    pcAdd(201);
    EXPECT_EQ(m_cPanels.nCount("refresh linking"), 1u);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_MAIN_VIEW), 1u);

    m_cPlatform.vClearMessages();
    core().m_pMainPanel = core().pcGetSidePanel(SIDE_PANEL_BATCH_FIRMWARE);
    CTestFamilyDevice* pOld = pcAdd(201); // no update available: the panel is left alone
    ASSERT_NE(pOld, nullptr);
    EXPECT_EQ(m_cPanels.nCount("rebuild batch"), 0u);
    CDevice* p = core().pcCreateDeviceOfModel(301, 0, "", "");
    // Set before the device is added, because vAddDevice decides while adding whether the batch
    // firmware panel needs to be rebuilt.
    pcTest(p)->m_bFirmwareUpdate = true;
    core().vAddDevice(p, 0, false);
    EXPECT_EQ(m_cPanels.nCount("rebuild batch"), 1u);
    // The panel is asked for again after the rebuild, so the main view must point at the one that
    // is current now.
    EXPECT_EQ(core().m_pMainPanel, core().pcGetSidePanel(SIDE_PANEL_BATCH_FIRMWARE));
    // The messages were cleared before both additions, so a count of one also shows that the 201
    // without an update caused no redraw.
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_MAIN_VIEW), 1u);
    EXPECT_EQ(m_cPlatform.nCommandCount("vSetMainWindowPanel"), 1u);
}

TEST_F(DeviceFactory, DeletingTakesTheDeviceOutOfEverythingButKeepsTheObject)
{
    CTestFamilyDevice* pKeep = pcAdd(201, kFactoryMacA);
    // Gets id 2 and the name "Device 2", which the panel log lines below refer to. It has no MAC,
    // unlike the device that stays.
    CTestFamilyDevice* p = pcAdd(301);
    ASSERT_TRUE(pKeep && p);
    p->m_pcPanel = m_cPanels.pcMakePanel("panel of 301", true);
    p->m_bConnected = true;
    // With ids 1 and 2 the links are {1, 2} and {2, 2}. Deleting device 2 must leave {1} and an
    // empty link, so the removal may not stop at the first match.
    auto* link1 = new CFakeMemberLink{{pKeep->m_ulDeviceId, p->m_ulDeviceId}};
    auto* link2 = new CFakeMemberLink{{p->m_ulDeviceId, p->m_ulDeviceId}};
    core().m_vecLinks = {pcAs<CLinkInfo>(link1), pcAs<CLinkInfo>(link2)};
    // Adding the devices marked the system as modified. The flag and the messages are cleared so
    // that what is seen afterwards comes from the deletion alone.
    core().vClearModified();
    m_cPlatform.vClearMessages();
    const int nLive = CTestFamilyDevice::s_nLive;

    core().vDeleteDevice(p->m_ulDeviceId, true);

    EXPECT_EQ(core().m_vecDevices, std::vector<CDevice*>{pKeep});
    EXPECT_EQ(CRecordingObjectFactory::cRack(core().m_vecRacks.front()).vecDevices,
              std::vector<CDevice*>{pKeep});
    EXPECT_EQ(link1->vecMembers, std::vector<int32_t>{pKeep->m_ulDeviceId});
    EXPECT_TRUE(link2->vecMembers.empty()); // every member naming it goes
    EXPECT_EQ(m_cPanels.nCount("remove objects of Device 2"), 1u);
    EXPECT_EQ(m_cPanels.nCount("remove targets of Device 2"), 1u); // it had no MAC
    EXPECT_EQ(m_cPanels.nCount("close panel of 301"), 1u);
    EXPECT_EQ(m_cPanels.nCount("clamp selection"), 1u);
    const auto deleted = m_cPlatform.vecMessages(UIMSG_DELETE_DEVICE);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_TRUE(deleted[0].bSent);
    // The message names the device's panel, not the device, so the window can let go of a panel
    // that is about to disappear from view.
    EXPECT_EQ(deleted[0].ullData1, uint64_t(reinterpret_cast<uintptr_t>(p->m_pcPanel)));
    ASSERT_EQ(core().m_vecUndo.size(), 1u);
    // Type 0 marks a deletion. From here on the record holds the device, which is why the live
    // count below must not change.
    EXPECT_EQ(CRecordingObjectFactory::cUndo(core().m_vecUndo[0]).lType, 0);
    EXPECT_EQ(CRecordingObjectFactory::cUndo(core().m_vecUndo[0]).pDevice, p);
    EXPECT_TRUE(core().bIsModified());
    // The object lives on in the record, with its link stopped.
    EXPECT_EQ(CTestFamilyDevice::s_nLive, nLive);
    EXPECT_FALSE(p->m_bConnected);

    // Adding it back (what undoing the record does) brings the same object back.
    p->m_strName = CXPString("Renamed");
    // Undoing consumes the record with its destructor, not its clear: the device lives on.
    delete pcFake<CFakeUndo>(core().m_vecUndo.back());
    core().m_vecUndo.pop_back();
    // Added with false, so putting the device back makes no new undo record. The name given while
    // it was out of the system shows that it was not rebuilt.
    core().vAddDevice(p, 0, false);
    EXPECT_EQ(core().m_vecDevices.back(), p);
    EXPECT_EQ(core().m_vecDevices.back()->m_strName.sGetString(), "Renamed");
}

TEST_F(DeviceFactory, AnUndoRecordOfADeletedDeviceOwnsIt)
{
    CTestFamilyDevice* p = pcAdd(201);
    const int nLive = CTestFamilyDevice::s_nLive;
    core().vDeleteDevice(p->m_ulDeviceId, true);
    EXPECT_EQ(CTestFamilyDevice::s_nLive, nLive);
    // Clearing the stacks discards the record for good, and the device it holds goes with it.
    // Simply destroying a record, as the previous test does, leaves the device alive for whoever
    // takes it back.
    core().vClearUndoRedo();
    EXPECT_EQ(CTestFamilyDevice::s_nLive, nLive - 1);
}

TEST_F(DeviceFactory, DeletingAPeerTakesItOffThePeersAndTheConnectionsRack)
{
    CTestFamilyDevice* pPeer = pcAdd(999);
    pcAdd(201);
    // No record is asked for, so nothing in the core holds the peer after this call.
    core().vDeleteDevice(pPeer->m_ulDeviceId, false);
    EXPECT_TRUE(core().m_vecPeers.empty());
    EXPECT_TRUE(CRecordingObjectFactory::cRack(core().m_pConnectionsRack).vecDevices.empty());
    EXPECT_EQ(core().m_vecDevices.size(), 1u);
    EXPECT_TRUE(core().m_vecUndo.empty());
    delete pPeer; // without a record the caller keeps it
}

TEST_F(DeviceFactory, DeletingAnUnknownIdChangesNothing)
{
    pcAdd(201);
    // Adding the 201 set the flag, so it has to be cleared before the deletion for its state to
    // mean anything.
    core().vClearModified();
    core().vDeleteDevice(12345, true);
    EXPECT_EQ(core().m_vecDevices.size(), 1u);
    EXPECT_FALSE(core().bIsModified());
    EXPECT_TRUE(core().m_vecUndo.empty());
}

// ---- Devices found on the comms thread -------------------------------------------------------------------

TEST_F(DeviceFactory, DevicesAddedOnTheCommsThreadAreHandedToTheMainThread)
{
    // One device already in the system makes the expected names "Device 2" and "Device 3", so a
    // count of the waiting devices alone would be noticed.
    pcAdd(501);
    m_cPlatform.vClearMessages();
    CDevice* pA = nullptr;
    CDevice* pB = nullptr;
    vOnComms(
        [&]
        {
            pA = core().pcCreateDeviceOfModel(201, 0, "10.0.0.11", "10.0.0.1");
            std::copy(kFactoryMacA, kFactoryMacA + 6, pA->m_ucMAC);
            // An undo record is asked for, but it may only appear once the main thread takes the
            // device over. The wish has to travel with the waiting device.
            core().vAddDevice(pA, 0, true);
            pB = core().pcCreateDeviceOfModel(201, 0, "10.0.0.12", "10.0.0.1");
            std::copy(kFactoryMacB, kFactoryMacB + 6, pB->m_ucMAC);
            core().vAddDevice(pB, 0, true);
        });
    ASSERT_TRUE(pA && pB);
    // Nothing of the main thread's lists changed on the comms thread.
    EXPECT_EQ(core().m_vecDevices.size(), 1u);
    EXPECT_TRUE(core().m_vecUndo.empty());
    // The waiting devices count for naming: no two are called the same.
    EXPECT_EQ(pA->m_strName.sGetString(), "Device 2");
    EXPECT_EQ(pB->m_strName.sGetString(), "Device 3");
    EXPECT_NE(pA->m_ulDeviceId, pB->m_ulDeviceId);
    // One hand-over request for both.
    auto msgs = m_cPlatform.vecMessages(UIMSG_ADD_DEVICE);
    // The second device joined a hand-over that was already requested, so no further message is
    // needed: the main thread takes all waiting devices at once.
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].ullData1, 0u);
    EXPECT_EQ(msgs[0].ullData2, ADD_DEVICE_HANDOVER);
    std::vector<CDevice*> vecPending;
    core().vGetPendingDevices(vecPending);
    EXPECT_EQ(vecPending, (std::vector<CDevice*>{pA, pB}));

    // A repeated reply of a waiting unit is known, and its address is taken.
    vOnComms(
        [&]
        {
            // Made with an address that is not in use, so creation succeeds and only the MAC,
            // copied in next, can give the repeated unit away.
            CDevice* pAgain = core().pcCreateDeviceOfModel(201, 0, "10.0.0.99", "10.0.0.1");
            std::copy(kFactoryMacA, kFactoryMacA + 6, pAgain->m_ucMAC);
            EXPECT_TRUE(core().bIsKnownDevice(pAgain));
            delete pAgain;
            EXPECT_EQ(core().pcCreateDeviceOfModel(201, 0, "10.0.0.12", "10.0.0.1"), nullptr);
            // The comms thread cannot take the hand-over itself.
            core().vAddPendingDevices();
        });
    EXPECT_EQ(core().m_vecDevices.size(), 1u);

    // The main thread adds them, as vAddDevice does.
    core().vAddPendingDevices();
    // The devices are added in the order in which they were found, behind the one that was there
    // before.
    EXPECT_EQ(core().m_vecDevices, (std::vector<CDevice*>{core().m_vecDevices[0], pA, pB}));
    EXPECT_EQ(core().m_vecUndo.size(), 2u);
    msgs = m_cPlatform.vecMessages(UIMSG_ADD_DEVICE);
    // One request from the comms thread plus one message for each device that was really added.
    ASSERT_EQ(msgs.size(), 3u);
    EXPECT_EQ(msgs[1].ullData1, uint64_t(reinterpret_cast<uintptr_t>(pA)));
    EXPECT_EQ(msgs[2].ullData1, uint64_t(reinterpret_cast<uintptr_t>(pB)));
    vecPending.clear();
    core().vGetPendingDevices(vecPending);
    EXPECT_TRUE(vecPending.empty());

    // The next hand-over asks again.
    vOnComms([&] { core().vAddDevice(core().pcCreateDeviceOfModel(202, 0, "", ""), 0, false); });
    // The three messages so far and one new request make four. If the core did not forget the
    // answered request, this device would wait for ever.
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_ADD_DEVICE), 4u);
    core().vAddPendingDevices();
    // One device at the start, two from the first hand-over and one from the second.
    EXPECT_EQ(core().m_vecDevices.size(), 4u);
}

TEST_F(DeviceFactory, AUnitFoundWhileTheHandOverRunsTakesTheNextName)
{
    vOnComms(
        [&]
        {
            for (const char* pszAddress : {"10.0.0.11", "10.0.0.12"})
                core().vAddDevice(core().pcCreateDeviceOfModel(201, 0, pszAddress, "10.0.0.1"), 0, false);
        });
    // While the main thread adds the first waiting device, another unit is made elsewhere. It must
    // count the device being added and the one still waiting.
    std::future<CDevice*> made;
    // This hook runs when the panels are told to select the new device, which happens in the
    // middle of adding the first waiting one. At that point one device is being added and one
    // still waits, the moment at which a count could miss either.
    m_cPanels.m_fnOnSelectLast = [&]
    {
        m_cPanels.m_fnOnSelectLast = nullptr;
        // Uses a thread of its own, since the main thread is busy inside the hand-over and may
        // hold what the creation has to wait for. Waiting here without a limit could therefore
        // block both.
        made = std::async(std::launch::async,
                          [&] { return core().pcCreateDeviceOfModel(201, 0, "10.0.0.13", "10.0.0.1"); });
        // Give it the time to run, if nothing holds it back until the hand-over is done.
        made.wait_for(200ms);
    };
    core().vAddPendingDevices();
    // Proves that the hook ran; without it the test would not have reached the case it is about.
    ASSERT_TRUE(made.valid());
    // Collected only after the hand-over has returned, because the creation may be held up until
    // then. The pointer owns the device, which is not added to the system.
    std::unique_ptr<CDevice> pThird(made.get());
    ASSERT_NE(pThird, nullptr);
    ASSERT_EQ(core().m_vecDevices.size(), 2u);
    EXPECT_EQ(core().m_vecDevices[0]->m_strName.sGetString(), "Device 1");
    EXPECT_EQ(core().m_vecDevices[1]->m_strName.sGetString(), "Device 2");
    // The answer is the same whether the creation ran in between (one being added and one waiting)
    // or afterwards (two listed): 2 + 1 = 3.
    EXPECT_EQ(pThird->m_strName.sGetString(), "Device 3");
}

TEST_F(DeviceFactory, PeersFoundOnTheCommsThreadJoinThePeerListWhenHandedOver)
{
    CDevice* pPeer = nullptr;
    vOnComms(
        [&]
        {
            pPeer = core().pcCreateDeviceOfModel(999, 0, "10.0.0.20", "10.0.0.1");
            // Not listed on the comms thread: a discarded peer must leave nothing behind.
            EXPECT_TRUE(core().m_vecPeers.empty());
            core().vAddPeerDevice(pPeer, 0, false);
        });
    ASSERT_NE(pPeer, nullptr);
    // Even after vAddPeerDevice the peer is only waiting. It reaches the peer list when the main
    // thread takes it over, unlike a peer created on the main thread, which is listed at once.
    EXPECT_TRUE(core().m_vecPeers.empty());
    core().vAddPendingDevices();
    EXPECT_EQ(core().m_vecPeers, std::vector<CDevice*>{pPeer});
    EXPECT_EQ(core().m_vecDevices, std::vector<CDevice*>{pPeer});
    EXPECT_EQ(CRecordingObjectFactory::cRack(core().m_pConnectionsRack).vecDevices,
              std::vector<CDevice*>{pPeer});
}

TEST_F(DeviceFactory, AResetFreesDevicesStillWaitingForTheMainThread)
{
    const int nLive = CTestFamilyDevice::s_nLive;
    vOnComms([&] { core().vAddDevice(core().pcCreateDeviceOfModel(201, 0, "10.0.0.11", ""), 0, true); });
    // The waiting device belongs to the core, although it is in none of the main thread's lists
    // yet.
    EXPECT_EQ(CTestFamilyDevice::s_nLive, nLive + 1);
    // A reset has to empty the waiting list too; otherwise a device found before it would turn up
    // in the new system.
    core().vResetSystem(false);
    EXPECT_EQ(CTestFamilyDevice::s_nLive, nLive);
    // A hand-over request still queued finds nothing.
    core().vAddPendingDevices();
    EXPECT_TRUE(core().m_vecDevices.empty());
}

TEST_F(DeviceFactory, KnownDevicesAreThoseOfTheSameModelAndMAC)
{
    pcAdd(201, kFactoryMacA);
    pcAdd(201); // an offline device of the file: no MAC
    struct
    {
        int32_t lModel;
        const uint8_t* pMac;
        bool bKnown;
    } const cases[] = {
        {201, kFactoryMacA, true},
        {202, kFactoryMacA, false}, // same MAC, other model
        {201, kFactoryMacB, false}, // other MAC
        {201, nullptr, false},      // a zero MAC is never known
    };
    for (const auto& c : cases)
    {
        // Each candidate is freed at the end of its round and is not added, so the cases do not
        // influence one another.
        std::unique_ptr<CDevice> p(core().pcCreateDeviceOfModel(c.lModel, 0, "", ""));
        if (c.pMac)
            std::copy(c.pMac, c.pMac + 6, p->m_ucMAC);
        EXPECT_EQ(core().bIsKnownDevice(p.get()), c.bKnown) << c.lModel;
    }
    // Null is answered with false, so callers need not check the result of a refused creation
    // first.
    EXPECT_FALSE(core().bIsKnownDevice(nullptr));
    // A device of the system is not "known" as a duplicate of itself.
    EXPECT_FALSE(core().bIsKnownDevice(core().m_vecDevices[0]));
}

// ---- Match list
// --------------------------------------------------------------------------------------------

TEST_F(DeviceFactory, TheMatchListKeepsOneDevicePerMAC)
{
    const int nLive = CTestFamilyDevice::s_nLive;
    auto pcMake = [&](const uint8_t* mac)
    {
        CDevice* p = core().pcCreateDeviceOfModel(201, 0, "", "");
        std::copy(mac, mac + 6, p->m_ucMAC);
        return p;
    };
    CDevice* pFirst = pcMake(kFactoryMacA);
    CDevice* pOther = pcMake(kFactoryMacB);
    core().vAddToMatchList(pFirst);
    core().vAddToMatchList(pOther);
    core().vAddToMatchList(pcMake(kFactoryMacA)); // a repeated reply: deleted, the first stays
    EXPECT_EQ(core().m_vecMatchList, (std::vector<CDevice*>{pFirst, pOther}));
    // Three devices were made and the repeated one was deleted, which leaves two. vAddToMatchList
    // takes over whatever it is given, so callers must not use the pointer afterwards without
    // knowing that it was kept.
    EXPECT_EQ(CTestFamilyDevice::s_nLive, nLive + 2);
    EXPECT_EQ(core().nGetMatchListSize(), 2u);
    EXPECT_TRUE(core().bIsDeviceInMatchList(kFactoryMacA));
    EXPECT_TRUE(core().bIsDeviceInMatchList(kFactoryMacB));
    EXPECT_FALSE(core().bIsDeviceInMatchList(kMacC));
    EXPECT_FALSE(core().bIsDeviceInMatchList(nullptr));

    // The matching sheet takes them; they are its own from then on.
    std::vector<CDevice*> v = core().vecTakeMatchList();
    EXPECT_EQ(v, (std::vector<CDevice*>{pFirst, pOther}));
    EXPECT_EQ(core().nGetMatchListSize(), 0u);
    for (CDevice* p : v)
        delete p;
}

TEST_F(DeviceFactory, AUnitWaitingOnTheMatchListIsKnownAndLeavesItOnceInTheSystem)
{
    const int nLive = CTestFamilyDevice::s_nLive;
    CDevice* pListed = core().pcCreateDeviceOfModel(201, 0, "10.0.0.11", "10.0.0.1");
    std::copy(kFactoryMacA, kFactoryMacA + 6, pListed->m_ucMAC);
    core().vAddToMatchList(pListed);
    CDevice* pOther = core().pcCreateDeviceOfModel(201, 0, "10.0.0.12", "10.0.0.1");
    std::copy(kFactoryMacB, kFactoryMacB + 6, pOther->m_ucMAC);
    core().vAddToMatchList(pOther);

    // The same unit found again is known: it must not join the system beside its sheet.
    std::unique_ptr<CDevice> pAgain(core().pcCreateDeviceOfModel(201, 0, "", ""));
    std::copy(kFactoryMacA, kFactoryMacA + 6, pAgain->m_ucMAC);
    EXPECT_TRUE(core().bIsKnownDevice(pAgain.get()));
    // The two questions differ in reach: bIsInSystem looks at the system's own devices, while
    // bIsKnownDevice also counts units on the match list.
    EXPECT_FALSE(core().bIsInSystem(pAgain.get()));
    EXPECT_FALSE(core().bIsKnownDevice(pListed)) << "not a duplicate of itself";
    // No device of the system has a MAC from the list yet, so nothing may be dropped.
    EXPECT_EQ(core().nDropTakenMatches(), 0u);
    EXPECT_EQ(core().nGetMatchListSize(), 2u);

    // Once a device of the system has its MAC (a sheet's Send Settings, a file), its entry goes.
    pcAdd(201, kFactoryMacA);
    EXPECT_EQ(core().nDropTakenMatches(), 1u);
    EXPECT_EQ(core().m_vecMatchList, std::vector<CDevice*>{pOther});
    // Four devices were made after the count was taken: the listed one, the other, the repeated
    // one and the one added. The listed one has been freed, so three remain.
    EXPECT_EQ(CTestFamilyDevice::s_nLive, nLive + 3) << "the listed object is freed";
    for (CDevice* p : core().vecTakeMatchList())
        delete p;
}

// ---- Replacing a MAC --------------------------------------------------------------------------------------

TEST_F(DeviceFactory, ReplacingAMACReachesRemotesFilesGroupsAndLinkGroups)
{
    // This is the device being replaced. Its capability 35 decides whether other devices with that
    // capability are told about the new MAC.
    CTestFamilyDevice* pOld = pcAdd(600, kFactoryMacA);
    pOld->m_bCapability35 = true;
    CTestFamilyDevice* pRemoteNaming = pcAdd(401, kMacC);
    pRemoteNaming->m_bNamesOtherMACs = true;
    // A wall remote that does not name the old MAC. It must still be asked, as only the remote can
    // tell whether it is affected, but it has nothing to send again.
    CTestFamilyDevice* pRemoteOther = pcAdd(405);
    CTestFamilyDevice* pPeerRZ8 = pcAdd(601);
    pPeerRZ8->m_bCapability35 = true;
    CTestFamilyDevice* pPlain = pcAdd(201);
    CTestFamilyDevice* pWithFile = pcAdd(501);
    pWithFile->m_pcRemoteFile = m_cObjects.pcMakeDeviceRemoteFile();
    CTestFamilyDevice* pNewWithFile =
        pcAdd(506, kFactoryMacB); // it is the new device: its file is left alone
    pNewWithFile->m_pcRemoteFile = m_cObjects.pcMakeDeviceRemoteFile();
    auto* pGroup = new CFakeSystemGroup{1, CGUID(), nullptr, 0};
    auto* pLinkGroup = new CFakeLinkGroup{CGUID(), 0};
    core().m_vecSystemGroups.push_back(pcAs<CSystemGroup>(pGroup));
    core().m_vecLinkGroups.push_back(pcAs<CLinkGroup>(pLinkGroup));

    // The old MAC comes first and the new one second. The device itself keeps its place; what
    // changes are the references that others hold to its MAC.
    core().vReplaceDeviceMAC(kFactoryMacA, kFactoryMacB);

    // Wall remotes are asked; the one that named the old MAC resends its settings.
    EXPECT_EQ(pRemoteNaming->m_vecReplacedMACs.size(), 1u);
    EXPECT_EQ(pRemoteOther->m_vecReplacedMACs.size(), 1u);
    EXPECT_EQ(pRemoteNaming->vecSyncModes(), std::vector<uint32_t>{1});
    EXPECT_TRUE(pRemoteOther->vecSyncModes().empty());
    // Devices with capability 35, when the replaced one has it too.
    ASSERT_EQ(pPeerRZ8->m_vecReplacedMACs.size(), 1u);
    EXPECT_EQ(pPeerRZ8->m_vecReplacedMACs[0].first, std::vector<uint8_t>(kFactoryMacA, kFactoryMacA + 6));
    EXPECT_EQ(pPeerRZ8->m_vecReplacedMACs[0].second, std::vector<uint8_t>(kFactoryMacB, kFactoryMacB + 6));
    // The replaced device has capability 35 as well but is left out, since it is the subject of
    // the change.
    EXPECT_TRUE(pOld->m_vecReplacedMACs.empty());
    EXPECT_TRUE(pPlain->m_vecReplacedMACs.empty());
    // Stored wall-remote files are rewritten and stored again.
    EXPECT_EQ(pcFake<CFakeRemotePages>(pWithFile->m_pcRemoteFile)->nMACReplacements, 1);
    // Rewriting the file in memory is not enough: it must also be stored once, or the device would
    // keep the old MAC in its copy.
    EXPECT_EQ(pWithFile->m_nRemoteFileStores, 1);
    EXPECT_EQ(pcFake<CFakeRemotePages>(pNewWithFile->m_pcRemoteFile)->nMACReplacements, 0);
    EXPECT_EQ(pNewWithFile->m_nRemoteFileStores, 0);
    // The editor's file and the groups.
    EXPECT_EQ(pcFake<CFakeRemotePages>(core().m_pRemoteFile)->nMACReplacements, 1);
    EXPECT_EQ(pGroup->nMACReplacements, 1);
    EXPECT_EQ(pLinkGroup->nMACReplacements, 1);
}

TEST_F(DeviceFactory, AMatchedDeviceIdReachesTheWallRemotesAndTheEditedFile)
{
    CTestFamilyDevice* pButtons = pcAdd(401);
    CTestFamilyDevice* pTouch = pcAdd(405);
    CTestFamilyDevice* pPlain = pcAdd(201);

    // Id 17 belongs to none of the three devices here, so the id and MAC must be passed on as
    // given, without a lookup in the device list.
    core().vNotifyRemotesOfChange(17, kFactoryMacB);

    for (CTestFamilyDevice* p : {pButtons, pTouch})
    {
        ASSERT_EQ(p->m_vecResolvedTargets.size(), 1u) << p->m_ulModelId;
        EXPECT_EQ(p->m_vecResolvedTargets[0].first, 17);
        EXPECT_EQ(p->m_vecResolvedTargets[0].second, std::vector<uint8_t>(kFactoryMacB, kFactoryMacB + 6));
    }
    EXPECT_TRUE(pPlain->m_vecResolvedTargets.empty());
    // The fake keeps only the last byte of the MAC, which is enough to tell the test MACs apart.
    EXPECT_EQ(pcFake<CFakeRemotePages>(core().m_pRemoteFile)->vecResolved,
              (std::vector<std::pair<int32_t, uint8_t>>{{17, kFactoryMacB[5]}}));
    // Without a MAC nothing is told.
    core().vNotifyRemotesOfChange(18, nullptr);
    // The count is still the one from the first call, so the call without a MAC added nothing.
    EXPECT_EQ(pTouch->m_vecResolvedTargets.size(), 1u);
}

TEST_F(DeviceFactory, ReplacingAMACNoDeviceHasOrTheZeroMACDoesNothing)
{
    // A device that never went online has the all-zero MAC, as do the targets and group slots of
    // every such device: replacing it must not hand them all to the new unit.
    CTestFamilyDevice* pNeverOnline = pcAdd(600);
    pNeverOnline->m_bCapability35 = true;
    CTestFamilyDevice* pPeerRZ8 = pcAdd(601, kMacC);
    pPeerRZ8->m_bCapability35 = true;
    CTestFamilyDevice* pRemote = pcAdd(401);
    pRemote->m_bNamesOtherMACs = true;
    CTestFamilyDevice* pWithFile = pcAdd(501);
    pWithFile->m_pcRemoteFile = m_cObjects.pcMakeDeviceRemoteFile();
    auto* pGroup = new CFakeSystemGroup{1, CGUID(), nullptr, 0};
    auto* pLinkGroup = new CFakeLinkGroup{CGUID(), 0};
    core().m_vecSystemGroups.push_back(pcAs<CSystemGroup>(pGroup));
    core().m_vecLinkGroups.push_back(pcAs<CLinkGroup>(pLinkGroup));
    const uint8_t aucZero[6] = {};
    // The first round uses a MAC that no device has. In the second several devices do carry the
    // zero MAC, so a plain search for the old MAC would succeed and the value has to be refused
    // for itself.
    for (const uint8_t* pucOld : {kFactoryMacA, aucZero})
    {
        // Compares the pointers, not the bytes, to pick the label for a failure message.
        SCOPED_TRACE(pucOld == aucZero ? "all-zero MAC" : "MAC no device has");
        core().vReplaceDeviceMAC(pucOld, kFactoryMacB);
        // The records are not cleared between the rounds, so being empty after the second covers
        // both.
        EXPECT_TRUE(pRemote->m_vecReplacedMACs.empty());
        EXPECT_TRUE(pPeerRZ8->m_vecReplacedMACs.empty());
        EXPECT_EQ(pGroup->nMACReplacements, 0);
        EXPECT_EQ(pLinkGroup->nMACReplacements, 0);
        EXPECT_EQ(pcFake<CFakeRemotePages>(pWithFile->m_pcRemoteFile)->nMACReplacements, 0);
        EXPECT_EQ(pcFake<CFakeRemotePages>(core().m_pRemoteFile)->nMACReplacements, 0);
    }
}

TEST_F(DeviceFactory, WithoutCapability35OnTheReplacedDeviceOthersAreNotAsked)
{
    // The replaced device is a 201 without capability 35. The RZ8 device has it, but the new MAC
    // is passed on only if both sides do.
    pcAdd(201, kFactoryMacA);
    CTestFamilyDevice* pRZ8 = pcAdd(600, kMacC);
    pRZ8->m_bCapability35 = true;
    core().vReplaceDeviceMAC(kFactoryMacA, kFactoryMacB);
    EXPECT_TRUE(pRZ8->m_vecReplacedMACs.empty());
}

// ---- Wall-remote panels and undo records -----------------------------------------------------------------

TEST_F(DeviceFactory, DeletingADeviceWithoutMACRemovesItFromTheRemotePanels)
{
    CTestFamilyDevice* pRemote = pcAdd(405);
    pRemote->m_pcPanel = m_cPanels.pcMakePanel("hb6 panel", false);
    // A remote without a panel, which the removal has to pass over.
    CTestFamilyDevice* pNoPanel = pcAdd(401);
    (void)pNoPanel;
    CTestFamilyDevice* p = pcAdd(201);
    // Makes the fake panels report that they name the device. The deletion then has controls to
    // remove and a reason to show the alert.
    m_cPanels.m_bRemotePanelsNameDevices = true;
    m_cPlatform.vClearMessages();
    m_cPanels.m_vecLog.clear();
    core().vDeleteDevice(p->m_ulDeviceId, true);
    // The two remotes were added first, so the deleted device is "Device 3".
    EXPECT_EQ(m_cPanels.nCount("remove Device 3 from hb6 panel"), 1u);
    const auto alerts = m_cPlatform.vecAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].strText, "The controls for this device will be removed from all remote panels");
    // Updated for the removal, and again with every remote panel after the deletion.
    EXPECT_EQ(m_cPanels.nCount("update remote hb6 panel"), 2u);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_ALL), 2u);

    // A device that has a MAC is left in the panels (the remote addresses it by MAC).
    CTestFamilyDevice* q = pcAdd(201, kFactoryMacA);
    m_cPanels.m_vecLog.clear();
    core().vDeleteDevice(q->m_ulDeviceId, true);
    EXPECT_EQ(m_cPanels.nCount("remove Device 3 from hb6 panel"), 0u);
}

TEST_F(DeviceFactory, UndoRecordsArriveOnTheUndoStackAndClearTheRedoStack)
{
    CTestFamilyDevice* pRedoOwned = pcAdd(201);
    // Deleted without an undo record, so nobody holds the device until the redo record made next
    // takes it over.
    core().vDeleteDevice(pRedoOwned->m_ulDeviceId, false);
    // A redo record that owns a deleted device.
    core().m_vecRedo.push_back(m_cObjects.pcCreateDeviceUndoRecord(core(), 0, pRedoOwned));
    m_cPlatform.vClearMessages();
    const int nLive = CTestFamilyDevice::s_nLive;

    core().vAddDevice(core().pcCreateDeviceOfModel(201, 0, "", ""), 0, true);
    EXPECT_EQ(core().m_vecUndo.size(), 1u);
    // A new action makes the undone steps meaningless, so the redo stack is cleared and frees what
    // its records hold.
    EXPECT_TRUE(core().m_vecRedo.empty());
    EXPECT_EQ(CTestFamilyDevice::s_nLive, nLive); // +1 added, -1 freed with the redo record
    EXPECT_GE(m_cPlatform.nCount(UIMSG_REDRAW_TOOLBAR), 1u);

    // While an undo runs, a new record is freed rather than kept.
    core().m_bUndoRunning = true;
    const int nFreed = m_cObjects.m_nUndoRecordsFreed;
    core().vAddUndoRedoObject(m_cObjects.pcCreateDeviceUndoRecord(core(), 1, core().m_vecDevices[0]));
    EXPECT_EQ(core().m_vecUndo.size(), 1u);
    // vAddUndoRedoObject takes over the record in either case: it stores it or frees it, and the
    // caller must not use it again.
    EXPECT_EQ(m_cObjects.m_nUndoRecordsFreed, nFreed + 1);
    core().m_bUndoRunning = false;
}
