// What an RZ8 device shares with peer copies of the program and what a peer's change does here:
// the rules by level, the diagnostic line of a reference nobody handles, a received change applied
// without a message unless its channel is linked, the re-reads and requests some methods ask for.

#include "RZ8ReplyTestSupport.h"

#include "core/CoreObjectFactory.h"
#include "model/LinkGroup.h"
#include "model/ModelObjectFactory.h"

namespace
{

// One case of the sharing table. The two flags are independent: {-2, 100, 110, true, true} is
// shared and still reported, while {-1, 0, 80, false, false} is neither.
struct SPeerShareRow
{
    int32_t lChannel, lObject, lMethod;
    bool bShared;
    bool bReport;
};

// Both extra data fields of the reference stay 0, which is why the expected diagnostic line ends
// in fixed zeros. The value is typed as an integer, so a level such as cGain has to be built by
// hand.
CParamValue cPeerValue(int32_t lDevice, int32_t lChannel, int32_t lObject, int32_t lMethod,
                       uint32_t ulValue = 0)
{
    CParamValue v(ParamRef{lDevice, lChannel, lObject, lMethod, 0, 0});
    v.ulValueType = PVT_INTEGER;
    v.ulValue = ulValue;
    return v;
}

// With the model's objects, so that the core's link groups answer for their members.
class RZ8PeerFixture : public rz8reply::RZ8ReplyFixture
{
protected:
    // The setter's return value is kept as the factory to put back. Members are built in
    // declaration order, so m_cPeerFactory must stay declared before m_pcPreviousFactory: the swap
    // then installs a factory that is already constructed.
    RZ8PeerFixture() : m_pcPreviousFactory(pcSetCoreObjectFactory(&m_cPeerFactory)) {}
    // This body runs before the members are destroyed, so the core stops pointing at
    // m_cPeerFactory while that object still exists.
    ~RZ8PeerFixture() override { pcSetCoreObjectFactory(m_pcPreviousFactory); }

    CModelObjectFactory m_cPeerFactory;
    ICoreObjectFactory* m_pcPreviousFactory;
};

} // namespace

TEST_F(RZ8PeerFixture, PeerSharingFollowsTheLevelTables)
{
    rz8reply::CRZ8ReplyDevice* d = pcAddDevice();
    // Columns are channel, object, method, shared, reported. A reported reference has no single
    // answer: object 7 under -2 and object 14 of channel 3 are shared, but method 200 of the
    // device, object 9 under -3 and object 7 under -4 are not.
    const std::vector<SPeerShareRow> rows = {
        {-1, 0, 11, true, false},     {-1, 0, 58, true, false},   {-1, 0, 80, false, false},
        {-1, 0, 1005, false, false},  {-1, 0, 25, true, false},   {-1, 0, 87, true, false},
        {-1, 0, 96, true, false},     {-1, 0, 119, true, false},  {-1, 0, 1009, true, false},
        {-1, 0, 1008, false, false},  {-1, 0, 140, false, false}, {-1, 0, 1007, false, true},
        {-1, 0, 200, false, true},    {-2, 0, 0, true, false},    {-2, 100, 107, true, false},
        {-2, 100, 104, false, false}, {-2, 100, 110, true, true}, {-2, 101, 5, false, false},
        {-2, 7, 0, true, true},       {-3, -3, 13, true, false},  {-3, -3, 111, false, false},
        {-3, -3, 20, false, false},   {-3, 100, 1, false, false}, {-3, 9, 0, false, true},
        {-4, 5, 3, true, false},      {-4, 5, 107, false, false}, {-4, 100, 101, false, false},
        {-4, 7, 9, false, true},      {3, 0, 0, true, false},     {12, 401, 2, true, false},
        {3, 18, 1, false, false},     {3, 102, 0, false, false},  {3, 14, 0, true, true},
    };
    for (const SPeerShareRow& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.lChannel) + "/" + std::to_string(row.lObject) + "/" +
                     std::to_string(row.lMethod));
        // Capture surrounds just the one call, and it must end before the next row starts another,
        // because captures cannot nest.
        testing::internal::CaptureStdout();
        const bool bShared = d->bIsParameterSharedWithPeers(
            cPeerValue(d->m_ulDeviceId, row.lChannel, row.lObject, row.lMethod));
        const std::string strOut = testing::internal::GetCapturedStdout();
        EXPECT_EQ(bShared, row.bShared);
        const std::string strReport =
            "Unhandled Parameter Received. ParamRef: ulChIdx=" + std::to_string(row.lChannel) +
            " ulObj=" + std::to_string(row.lObject) + " ulMthd=" + std::to_string(row.lMethod) +
            " ulExData1=0 ulExData2=0 \n";
        // A row without a report expects empty output, so any stray print fails it too.
        EXPECT_EQ(strOut, row.bReport ? strReport : std::string());
    }
}

TEST_F(RZ8PeerFixture, APeersChangeIsAppliedHereAndReachesTheUnitOnlyThroughALink)
{
    rz8reply::CRZ8ReplyDevice* d = pcAddDevice();
    const int32_t id = d->m_ulDeviceId;
    CParamValue cGain(ParamRef{id, 3, 0, 0, 0, 0});
    cGain.ulValueType = PVT_LEVEL;
    // A PVT_LEVEL value is carried in the signed lValue, not in ulValue.
    cGain.lValue = -500;

    // Unlinked: applied, nothing for the unit; links copy it on.
    d->vApplyPeerParameter(cGain);
    ASSERT_EQ(d->m_vecExecuted.size(), 1u);
    EXPECT_FALSE(d->m_vecFlags[0].bSend);
    EXPECT_TRUE(d->m_vecFlags[0].bLinks);

    // Methods 78-84 are not shared, but a peer's is applied; channel object 18 is not.
    d->m_vecExecuted.clear();
    d->m_vecFlags.clear();
    d->vApplyPeerParameter(cPeerValue(id, -1, 0, 81, 1));
    d->vApplyPeerParameter(cPeerValue(id, 9, 18, 0, 1));
    // Two changes went in and one was executed; the method number checked next shows it was 81.
    ASSERT_EQ(d->m_vecExecuted.size(), 1u);
    EXPECT_EQ(d->m_vecExecuted[0].m_cParamRef.ulMthd, 81);

    // Input 3 in a link with another unit's input: the change also goes to the unit, except 1004.
    auto* pcLink = new CLinkGroup(m_pcCore.get(), 61);
    m_pcCore->m_vecLinkGroups.push_back(pcLink);
    pcLink->m_ulKind = LINK_KIND_INPUTS;
    // Slot 0 names this device by id and MAC. Its channel has to be 3, the channel of cGain, for
    // the link to concern that change.
    pcLink->m_cMembers.vSet(0, id, d->m_ucMAC, 3);
    const uint8_t ucOther[6] = {0x00, 0x1D, 0xC1, 0x60, 0x00, 0x77};
    pcLink->m_cMembers.vSet(1, 4242, ucOther, 3);
    d->m_vecExecuted.clear();
    d->m_vecFlags.clear();
    d->vApplyPeerParameter(cGain);
    ASSERT_FALSE(d->m_vecFlags.empty());
    EXPECT_EQ(d->m_vecFlags[0].bSend, d->bIsLinkableParam(cGain.m_cParamRef));
    // Pins the linkable answer to true; otherwise the comparison above would also pass with both
    // sides false.
    EXPECT_TRUE(d->bIsLinkableParam(cGain.m_cParamRef));
    d->m_vecExecuted.clear();
    d->m_vecFlags.clear();
    // The link is still in place here, so the missing send comes from the method and not from a
    // lost link.
    d->vApplyPeerParameter(cPeerValue(id, -1, 0, 1004, 1));
    ASSERT_FALSE(d->m_vecFlags.empty());
    EXPECT_FALSE(d->m_vecFlags[0].bSend);
}

// These rows go through the same apply call as the test above, but look at the requests left in
// the queue instead of the recorded executions.
TEST_F(RZ8PeerFixture, APeersNoticesAskTheUnitAgain)
{
    rz8reply::CRZ8ReplyDevice* d = pcAddDevice();
    const int32_t id = d->m_ulDeviceId;
    struct Row
    {
        const char* pszWhat;
        int32_t lMethod;
        uint32_t ulValue;
        uint32_t ulFirmware;
        std::vector<int32_t> vecFirstMethods; // what is queued first
    };
    const std::vector<Row> rows = {
        {"remote file stored, old firmware", 1009, 2, 10100849, {}},
        {"remote file stored", 1009, 2, 10100850, {161}},
        {"many settings changed", 1009, 0, 10200950, {104, 217, 119}},
        {"panel not in a window of its own", 32, 0, 10200950, {104, 217}},
        {"method 119", 119, 0, 10200950, {104, 217}},
        {"unknown device method", 150, 0, 10200950, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.pszWhat);
        // All rows share one device, so requests or a running load left by the row before would
        // otherwise affect what this row finds at the front.
        d->vClearQueue();
        d->m_bBulkLoad = false;
        d->m_cDeviceInfo.m_ulFirmwareVersion = row.ulFirmware;
        d->vApplyPeerParameter(cPeerValue(id, -1, 0, row.lMethod, row.ulValue));
        std::vector<int32_t> vecMethods = rz8reply::vecRZ8Methods(rz8reply::vecRZ8Queued(*d));
        // Only the front of the queue is compared, in order: for {104, 217} a queue of 104, 217,
        // 119 is cut to its first two and matches, while 217, 104 fails. A queue shorter than the
        // list is left as it is and fails.
        if (vecMethods.size() > row.vecFirstMethods.size())
            vecMethods.resize(row.vecFirstMethods.size());
        EXPECT_EQ(vecMethods, row.vecFirstMethods);
    }
}
