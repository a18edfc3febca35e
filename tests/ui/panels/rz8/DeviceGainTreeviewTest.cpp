// The device gain tree of the wall-remote editors, filled from the gain targets of a real RZ8 device
// and of a small device of another family: the rows each style builds, where each target's leaf
// lands (and the indexes between the source blocks that land nowhere), devices told apart by MAC or
// id, the presses that select and open or close a group, and what a line draws.

#include "RZ8WidgetTestSupport.h"

#include "core/DSPDevice.h"
#include "ui/toolkit/DeviceGainTreeviewControl.h"

using namespace rz8widgets;

namespace
{

// A device of another family: 8 inputs (8 input slots) and 4 outputs, no network inputs.
class CGainTreeMatrixDevice : public CDSPDevice
{
public:
    explicit CGainTreeMatrixDevice(int32_t lId) : CDSPDevice(nullptr, 201, lId, CXPString("Matrix"), nullptr)
    {
    }
    bool bValidateLoadedSettings(CXPString&) override { return true; }
    int32_t vDrawDeviceTile(IGraphicsContext*, const CXPRect&) override { return 0; }
    int32_t nDrawTileChannels(IGraphicsContext*, bool, const CXPRect&) override { return 0; }
    CXPRect cGetTileChannelRect(IGraphicsContext*, const CXPRect&) override { return CXPRect{}; }
    uint32_t ulGetLatestFirmwareVersion() override { return 0; }
    std::wstring strGetLatestFirmwarePath() override { return std::wstring(); }
    uint32_t ulGetDeviceFamily() override { return 1; }
    uint32_t ulGetNumInputs() override { return 8; }
    uint32_t ulGetNumInputSlots() override { return 8; }
    uint32_t ulGetNumOutputs() override { return 4; }
    uint32_t ulGetNumModuleChannels() override { return 0; }
    uint32_t ulGetNumNetworkInputs() override { return 0; }
};

CRemoteParamTarget cGainTarget(const uint8_t* ucMAC, int32_t lModel, int32_t lObject, int32_t lIndex,
                               int32_t lSub, int32_t lDeviceId)
{
    CRemoteParamTarget t;
    if (ucMAC)
        std::copy_n(ucMAC, 6, t.m_ucMAC);
    t.m_alWords[0] = lModel;
    t.m_alWords[1] = lObject;
    t.m_alWords[2] = lIndex;
    t.m_alWords[3] = lSub;
    t.m_alWords[5] = lDeviceId;
    return t;
}

class DeviceGainTreeviewTest : public RZ8WidgetTest
{
protected:
    CDeviceGainTreeviewControl* pcTree(uint32_t ulStyle, const CXPRect& r = CXPRect{0, 0, 150, 290})
    {
        return m_pcPanel->pcAdd(
            new CDeviceGainTreeviewControl(m_pcPanel.get(), r, ParamRef{-2, 0, 0, 97, 0, 0}, ulStyle));
    }
    CRemoteParamTarget cRZ8(int32_t lObject, int32_t lIndex, int32_t lSub = 0)
    {
        return cGainTarget(s_aucMAC, RZ8_MODEL_GF73, lObject, lIndex, lSub, id());
    }
    // The kind of the row a leaf hangs under, found through the children lists; 0 when none.
    static uint32_t ulParentKind(CDeviceGainTreeviewControl& c, const CGainTreeItem* pLeaf)
    {
        for (int32_t n = 0; n < c.nGetItemCount(); ++n)
            for (const CGainTreeItem* p : c.pcGetItem(n)->m_vecChildren)
                if (p == pLeaf)
                    return c.pcGetItem(n)->m_ulKind;
        return 0;
    }
    static const CGainTreeItem* pcLastLeaf(CDeviceGainTreeviewControl& c)
    {
        const CGainTreeItem* pLast = nullptr;
        for (int32_t n = 0; n < c.nGetItemCount(); ++n)
            if (c.pcGetItem(n)->bIsLeaf())
                pLast = c.pcGetItem(n);
        return pLast;
    }
    // The texts of the group rows in flat-list order, with their depth as indentation.
    static std::vector<std::string> vecOutline(CDeviceGainTreeviewControl& c)
    {
        std::vector<std::string> v;
        for (int32_t n = 0; n < c.nGetItemCount(); ++n)
        {
            const CGainTreeItem* p = c.pcGetItem(n);
            if (!p->bIsLeaf() && p->m_ulKind != CGainTreeItem::KIND_INPUT_CHANNEL &&
                p->m_ulKind != CGainTreeItem::KIND_MODULE &&
                p->m_ulKind != CGainTreeItem::KIND_MATRIX_OUTPUT &&
                p->m_ulKind != CGainTreeItem::KIND_NETWORK_MATRIX_OUTPUT)
                v.push_back(std::string(size_t(p->m_nDepth), ' ') + c.strGetRowText(uint32_t(n)));
        }
        return v;
    }
};

TEST_F(DeviceGainTreeviewTest, RowsOfAnRZ8DeviceByStyle)
{
    struct Row
    {
        const char* pchEditor;
        uint32_t ulStyle;
        std::vector<std::string> vecOutline;
    };
    const std::vector<Row> rows = {
        {"meters",
         0x8000003A,
         {"GF", " Inputs", "  Analogue", "  AES", "  Dante", "  Failover", " Processing", "  Input channels",
          "  Output Channels", " Outputs", "  Analogue", "  AES", "  Dante"}},
        {"gain change",
         0x1,
         {"GF", " Input channels", " Output Channels", " Modules", " Source gains", "  Input Processing",
          "  Module Sources"}},
        {"remote panels",
         0xE,
         {"GF", " Input channels", " Output Channels", " Modules", " Source gains", "  Input Processing",
          "  Module Sources"}},
    };
    for (const Row& r : rows)
    {
        CDeviceGainTreeviewControl* p = pcTree(r.ulStyle);
        p->vBuildTree(cRZ8(0, 0));
        EXPECT_EQ(vecOutline(*p), r.vecOutline) << r.pchEditor;
        // A fresh tree shows one collapsed line per device.
        EXPECT_EQ(p->ulGetRowCount(), 1u) << r.pchEditor;
    }
}

TEST_F(DeviceGainTreeviewTest, EachTargetLandsUnderItsGroup)
{
    struct Row
    {
        const char* pchName;
        int32_t lObject, lIndex;
        uint32_t ulParentKind; // 0: not shown
        int32_t nDepth;
    };
    const std::vector<Row> rows = {
        {"input channel gain", 0, 3, CGainTreeItem::KIND_INPUT_CHANNELS, 3},
        {"output channel gain", 0, 12, CGainTreeItem::KIND_OUTPUT_CHANNELS, 3},
        {"source 20: network input 5", 7, 20, CGainTreeItem::KIND_DANTE_INPUTS, 3},
        {"source 35: failover 4", 7, 35, CGainTreeItem::KIND_FAILOVER_SOURCES, 3},
        {"source 70: analogue output 6", 7, 70, CGainTreeItem::KIND_ANALOGUE_OUTPUTS, 3},
        {"source 9: AES input 2", 7, 9, CGainTreeItem::KIND_AES_INPUTS, 3},
        {"source 96: the last network output", 7, 96, CGainTreeItem::KIND_DANTE_OUTPUTS, 3},
        {"source 50 lies between the blocks", 7, 50, 0, 0},
        {"source 97 lies past the outputs", 7, 97, 0, 0},
        {"an object code without a group", 5, 0, 0, 0},
    };
    for (const Row& r : rows)
    {
        CDeviceGainTreeviewControl* p = pcTree(0x8000003A);
        p->vBuildTree(cRZ8(r.lObject, r.lIndex));
        const CGainTreeItem* pLeaf = pcLastLeaf(*p);
        if (r.ulParentKind == 0)
        {
            EXPECT_EQ(pLeaf, nullptr) << r.pchName;
            continue;
        }
        ASSERT_NE(pLeaf, nullptr) << r.pchName;
        EXPECT_EQ(ulParentKind(*p, pLeaf), r.ulParentKind) << r.pchName;
        EXPECT_EQ(pLeaf->m_nDepth, r.nDepth) << r.pchName;
        EXPECT_EQ(pLeaf->m_cTarget, cRZ8(r.lObject, r.lIndex)) << r.pchName;
    }
}

TEST_F(DeviceGainTreeviewTest, GroupRowsAndSourcePlacementFollowEachModelsInputsAndOutputs)
{
    // Under the meters editor's flags, by the model's I/O mix; then where source gains land.
    struct Row
    {
        int32_t lModel;
        std::vector<std::string> vecOutline;
        std::vector<std::pair<int32_t, uint32_t>> vecSources; // index, parent kind (0: not shown)
    };
    using K = CGainTreeItem;
    const std::vector<Row> rows = {
        // Four analogue, four AES and eight network inputs, no failover; eight of each output.
        {RZ8_MODEL_GF35,
         {"M", " Inputs", "  Analogue", "  AES", "  Dante", " Processing", "  Input channels",
          "  Output Channels", " Outputs", "  Analogue", "  AES", "  Dante"},
         {{3, K::KIND_ANALOGUE_INPUTS},
          {6, 0}, // past the four analogue inputs, before the AES block
          {11, K::KIND_AES_INPUTS},
          {12, 0},
          {23, K::KIND_DANTE_INPUTS},
          {24, 0}, // past the eight network inputs
          {32, 0}, // no failover channels
          {70, K::KIND_ANALOGUE_OUTPUTS},
          {80, K::KIND_AES_OUTPUTS},
          {88, K::KIND_DANTE_OUTPUTS},
          {89, 0}}},
        // Analogue only.
        {RZ8_MODEL_UGF35,
         {"M", " Inputs", "  Analogue", " Processing", "  Input channels", "  Output Channels", " Outputs",
          "  Analogue"},
         {{2, K::KIND_ANALOGUE_INPUTS}, {9, 0}, {17, 0}, {70, K::KIND_ANALOGUE_OUTPUTS}, {75, 0}}},
        // No input channels, no AES outputs; failover channels.
        {RZ8_MODEL_OEM_A,
         {"M", " Inputs", "  Analogue", "  AES", "  Dante", "  Failover", " Processing", "  Output Channels",
          " Outputs", "  Analogue", "  Dante"},
         {{35, K::KIND_FAILOVER_SOURCES},
          {40, 0},
          {68, K::KIND_ANALOGUE_OUTPUTS},
          {69, 0},
          {73, 0}, // no AES outputs: their block is empty
          {81, K::KIND_DANTE_OUTPUTS}}},
    };
    int32_t lId = 60;
    for (const Row& r : rows)
    {
        ++lId;
        auto* pcDevice = new CWidgetRZ8Device(m_pcCore.get(), r.lModel, lId, CXPString("M"), nullptr);
        m_pcCore->vAddDevice(pcDevice, 0, false);
        CDeviceGainTreeviewControl* p = pcTree(0x8000003A);
        p->vBuildTree(cGainTarget(nullptr, r.lModel, 0, 0, 0, lId));
        EXPECT_EQ(vecOutline(*p), r.vecOutline) << r.lModel;
        for (const auto& [lIndex, ulKind] : r.vecSources)
        {
            const int32_t nBefore = p->nGetItemCount();
            p->vBuildTree(cGainTarget(nullptr, r.lModel, 7, lIndex, 0, lId));
            if (ulKind == 0)
            {
                EXPECT_EQ(p->nGetItemCount(), nBefore) << r.lModel << " source " << lIndex;
                continue;
            }
            ASSERT_EQ(p->nGetItemCount(), nBefore + 1) << r.lModel << " source " << lIndex;
            const CGainTreeItem* pLeaf = nullptr;
            for (int32_t n = 0; n < p->nGetItemCount(); ++n)
                if (p->pcGetItem(n)->bIsLeaf() && p->pcGetItem(n)->m_cTarget.m_alWords[2] == lIndex)
                    pLeaf = p->pcGetItem(n);
            ASSERT_NE(pLeaf, nullptr);
            EXPECT_EQ(ulParentKind(*p, pLeaf), ulKind) << r.lModel << " source " << lIndex;
        }
    }
}

TEST_F(DeviceGainTreeviewTest, SourceGainsOfTheRZ8GoUnderTheirChannelOrModule)
{
    CDeviceGainTreeviewControl* p = pcTree(0x1);
    std::vector<CRemoteParamTarget> vec;
    dev().vGetGainTargets(vec, 0);
    for (const CRemoteParamTarget& t : vec)
        p->vBuildTree(t);
    // Every target has a leaf; the leaves of a row follow it in the flat list, in their order.
    int32_t nLeaves = 0;
    for (int32_t n = 0; n < p->nGetItemCount(); ++n)
    {
        const CGainTreeItem* c = p->pcGetItem(n);
        nLeaves += c->bIsLeaf() ? 1 : 0;
        for (size_t k = 0; k < c->m_vecChildren.size(); ++k)
        {
            if (c->m_vecChildren[k]->bIsLeaf())
            {
                EXPECT_EQ(p->pcGetItem(n + 1 + int32_t(k)), c->m_vecChildren[k]) << "row " << n;
            }
        }
    }
    EXPECT_EQ(nLeaves, int32_t(vec.size()));
    // Input 3's source gains (object 1, index 2) sit under its row in "Input Processing", four deep.
    for (int32_t n = 0; n < p->nGetItemCount(); ++n)
    {
        const CGainTreeItem* c = p->pcGetItem(n);
        if (c->m_ulKind == CGainTreeItem::KIND_INPUT_CHANNEL && c->m_nValue == 2)
        {
            ASSERT_FALSE(c->m_vecChildren.empty());
            EXPECT_EQ(c->m_vecChildren[0]->m_cTarget.m_alWords[1], 1);
            EXPECT_EQ(c->m_vecChildren[0]->m_cTarget.m_alWords[2], 2);
            EXPECT_EQ(c->m_vecChildren[0]->m_nDepth, 4);
            EXPECT_EQ(p->strGetRowText(uint32_t(n)), dev().strGetChannelName(2).sGetString());
        }
    }
}

TEST_F(DeviceGainTreeviewTest, DevicesByMACOrById)
{
    auto* pcOther = new CGainTreeMatrixDevice(40);
    m_pcCore->vAddDevice(pcOther, 0, false);
    auto* pcThird = new CGainTreeMatrixDevice(41);
    m_pcCore->vAddDevice(pcThird, 0, false);
    CDeviceGainTreeviewControl* p = pcTree(0x1);
    p->vBuildTree(cRZ8(0, 1));
    p->vBuildTree(cRZ8(0, 2));
    // Two devices with all-zero MACs: told apart by id.
    p->vBuildTree(cGainTarget(nullptr, 201, 1, 9, 0, 40));
    p->vBuildTree(cGainTarget(nullptr, 201, 1, 8, 0, 41));
    int32_t nDevices = 0;
    for (int32_t n = 0; n < p->nGetItemCount(); ++n)
        nDevices += p->pcGetItem(n)->m_ulKind == CGainTreeItem::KIND_DEVICE ? 1 : 0;
    EXPECT_EQ(nDevices, 3);
    EXPECT_TRUE(p->bContainsDevice(s_aucMAC, 999));
    EXPECT_TRUE(p->bContainsDevice(nullptr, 41));
    EXPECT_FALSE(p->bContainsDevice(nullptr, 42));
    // A matrix gain of index 9 with 8 input slots lands under the second output of "Matrix gains".
    for (int32_t n = 0; n < p->nGetItemCount(); ++n)
    {
        const CGainTreeItem* c = p->pcGetItem(n);
        if (!c->bIsLeaf() || c->m_ulDeviceId != 40)
            continue;
        const CGainTreeItem* pParent = nullptr;
        for (int32_t k = 0; k < p->nGetItemCount(); ++k)
            for (const CGainTreeItem* ch : p->pcGetItem(k)->m_vecChildren)
                if (ch == c)
                    pParent = p->pcGetItem(k);
        ASSERT_NE(pParent, nullptr);
        EXPECT_EQ(pParent->m_ulKind, uint32_t(CGainTreeItem::KIND_MATRIX_OUTPUT));
        EXPECT_EQ(pParent->m_strName, "Output 2");
        EXPECT_EQ(c->m_nDepth, 3);
    }
}

TEST_F(DeviceGainTreeviewTest, PressesSelectAndOpenOrCloseGroups)
{
    CDeviceGainTreeviewControl* p = pcTree(0x8000003A);
    for (int32_t i : {0, 1, 9, 12})
        p->vBuildTree(cRZ8(0, i));
    p->vBuildTree(cRZ8(7, 20));
    const auto vLine = [&](uint32_t ulLine)
    {
        const CXPRect r = p->cCalcRowRect(ulLine);
        vClick(r.left + 30, r.top + 5);
    };
    const auto strLine = [&](uint32_t ulLine)
    { return p->strGetRowText(uint32_t(p->nGetItemOfRow(ulLine))); };
    vLine(0); // the device opens: Inputs, Processing, Outputs
    EXPECT_EQ(p->ulGetRowCount(), 4u);
    vLine(2); // Processing opens: its two channel groups
    EXPECT_EQ(p->ulGetRowCount(), 6u);
    EXPECT_EQ(strLine(3), "Input channels");
    vLine(3); // Input channels opens: its two leaves
    EXPECT_EQ(p->ulGetRowCount(), 8u);
    // A press on a leaf only selects it.
    vLine(4);
    EXPECT_EQ(p->ulGetRowCount(), 8u);
    EXPECT_EQ(p->m_nSelectedRow, 4);
    EXPECT_EQ(p->cGetSelectedTarget(), cRZ8(0, 0));
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
    // Closing Processing hides everything below it; opening it again shows its children only.
    vLine(2);
    EXPECT_EQ(p->ulGetRowCount(), 4u);
    vLine(2);
    EXPECT_EQ(p->ulGetRowCount(), 6u);
    EXPECT_FALSE(p->pcGetItem(p->nGetItemOfRow(3))->bIsExpanded());
    // The device's close leaves one line.
    vLine(0);
    EXPECT_EQ(p->ulGetRowCount(), 1u);
    EXPECT_EQ(p->m_nSelectedRow, 0);
}

TEST_F(DeviceGainTreeviewTest, LinesDrawTriangleAndText)
{
    CDeviceGainTreeviewControl* p = pcTree(0x8000003A);
    p->vBuildTree(cRZ8(0, 0));
    p->pcGetItem(0)->vToggle(); // the device open
    p->m_nSelectedRow = 1;
    auto c = pcRecord(*p);
    EXPECT_EQ(c->vecGetTexts(), (std::vector<std::string>{"GF", "Inputs", "Processing", "Outputs"}));
    const auto vecFills = vecShapes(*c, EDrawOp::FillPath);
    // Line 1 selected in plum; four triangles, the device's pointing down (its first point left of
    // centre at the upper third).
    const CXPRect r1 = p->cCalcRowRect(1);
    bool bSelection = false;
    int nTriangles = 0;
    for (const CShape& s : vecFills)
    {
        bSelection = bSelection || (s.ulColour == 0xFF811B50 && s.r.top == r1.top && s.r.left == r1.left + 1);
        nTriangles += s.ulColour == 0xFFFFFFFF && s.r.right - s.r.left <= 8 ? 1 : 0;
    }
    EXPECT_TRUE(bSelection);
    EXPECT_EQ(nTriangles, 4);
    const auto vecPaths = c->vecGetCalls(EDrawOp::FillPath);
    bool bDown = false;
    for (const CDrawCall& d : vecPaths)
        if (d.vecPath.size() >= 3 && d.vecPath[0].eType == EPathElement::MoveTo &&
            d.vecPath[1].eType == EPathElement::LineTo)
            bDown = bDown || (d.vecPath[0].vecArgs[1] == d.vecPath[1].vecArgs[1] &&
                              d.vecPath[0].vecArgs[1] < p->cCalcRowRect(0).bottom);
    EXPECT_TRUE(bDown);
}

TEST_F(DeviceGainTreeviewTest, EmptyTreeDrawsItsFrameAndSelectsNothing)
{
    CDeviceGainTreeviewControl* p = pcTree(0x1);
    p->m_nSelectedRow = 3;
    auto c = pcRecord(*p);
    EXPECT_TRUE(c->vecGetTexts().empty());
    EXPECT_EQ(p->m_nSelectedRow, 3);
    EXPECT_EQ(p->pcGetSelectedItem(), nullptr);
    EXPECT_EQ(p->cGetSelectedTarget(), CRemoteParamTarget{});
    EXPECT_EQ(p->pcGetItem(0), nullptr);
    EXPECT_EQ(p->nGetItemOfRow(0), 0);
    // A target whose device the core does not know adds nothing.
    p->vBuildTree(cGainTarget(nullptr, 600, 0, 0, 0, 77));
    EXPECT_EQ(p->nGetItemCount(), 0);
}

TEST_F(DeviceGainTreeviewTest, Gallery)
{
    CDeviceGainTreeviewControl* p = pcTree(0x8000003A, CXPRect{10, 10, 220, 300});
    std::vector<CRemoteParamTarget> vec;
    for (int32_t s : {3, 1, 5, 6})
        dev().vGetGainTargets(vec, s);
    for (const CRemoteParamTarget& t : vec)
        p->vBuildTree(t);
    for (int32_t n = 0; n < p->nGetItemCount(); ++n)
        if (p->pcGetItem(n)->m_ulKind <= CGainTreeItem::KIND_OUTPUT_CHANNELS ||
            p->pcGetItem(n)->m_ulKind == CGainTreeItem::KIND_PROCESSING ||
            p->pcGetItem(n)->m_ulKind == CGainTreeItem::KIND_INPUTS)
            p->pcGetItem(n)->vToggle();
    p->m_nSelectedRow = 4;
    vSaveToGallery("gain_tree", cRender(230, 310));
}

} // namespace
