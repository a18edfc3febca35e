// The target lists of the wall-remote editors: presets, mutes with their state boxes, and the tree
// of the mutes still available.

#include "ListTestSupport.h"

#include "graphics/RecordingContext.h"
#include "ui/toolkit/DeviceMuteListControl.h"
#include "ui/toolkit/DeviceMuteTreeviewControl.h"
#include "ui/toolkit/DevicePresetListControl.h"

#include <cstring>

namespace
{

const CXPRect TARGET_LIST_RECT{10, 20, 210, 120};

// A device with network inputs and texts for its presets and mutes.
class CMuteDevice : public CNamedDevice
{
public:
    CMuteDevice(int32_t lId, const char* pchName, uint32_t ulInputs, uint32_t ulOutputs, uint32_t ulNetwork)
        : CNamedDevice(lId, pchName, ulInputs, ulOutputs), m_ulNetwork(ulNetwork)
    {
    }
    uint32_t ulGetNumNetworkInputs() override { return m_ulNetwork; }
    CXPString strGetPresetItemText(uint32_t ulPreset) override
    {
        return CXPString(m_strName.sGetString() + " preset " + std::to_string(ulPreset));
    }
    CXPString strGetMuteItemText(uint32_t ulChannel, uint32_t ulInput, int32_t lKind) override
    {
        return CXPString("mute " + std::to_string(lKind) + "/" + std::to_string(ulChannel) + "/" +
                         std::to_string(ulInput));
    }
    uint32_t m_ulNetwork;
};

CRemotePresetTarget cPreset(uint8_t ucLastMAC, int32_t lPreset, int32_t lDeviceId)
{
    CRemotePresetTarget t;
    t.m_ucMAC[5] = ucLastMAC;
    t.m_ucMAC[0] = ucLastMAC ? 2 : 0;
    t.m_lPresetIndex = lPreset;
    t.m_lDeviceId = lDeviceId;
    return t;
}

CRemoteParamTarget cMute(int32_t lDeviceId, int32_t lKind, int32_t lChannel, int32_t lInput = 0,
                         int32_t lState = 0, uint8_t ucLastMAC = 0)
{
    CRemoteParamTarget t = cTarget(lDeviceId, lKind, lChannel, lInput, lState);
    t.m_ucMAC[5] = ucLastMAC;
    t.m_ucMAC[0] = ucLastMAC ? 2 : 0;
    return t;
}

class TargetListTest : public ListTest
{
protected:
    CMuteDevice* pcAddMuteDevice(int32_t lId, const char* pchName, uint32_t ulInputs, uint32_t ulOutputs,
                                 uint32_t ulNetwork, uint8_t ucLastMAC = 0)
    {
        auto* p = new CMuteDevice(lId, pchName, ulInputs, ulOutputs, ulNetwork);
        p->m_ucMAC[5] = ucLastMAC;
        p->m_ucMAC[0] = ucLastMAC ? 2 : 0;
        m_pcCore->m_vecDevices.push_back(p);
        return p;
    }
    template <class L> std::vector<std::string> vecRows(L& l)
    {
        std::vector<std::string> v;
        for (uint32_t i = 0; i < l.ulGetRowCount(); ++i)
            v.push_back(l.strGetRowText(i));
        return v;
    }
};

TEST_F(TargetListTest, PresetRowsMatchingAndSelection)
{
    pcAddMuteDevice(11, "Stage", 2, 2, 0);
    pcAddMuteDevice(12, "Foyer", 2, 2, 0, 0x12);
    auto* l = pcAdd(
        new CDevicePresetListControl(m_pcPanel.get(), TARGET_LIST_RECT, ParamRef{7, -1, 0, 12, 0, 0}, 0));
    EXPECT_EQ(l->m_cSelectionColour.ulGetARGB(), 0xFF811B50u);
    EXPECT_EQ(l->cGetSelectedTarget().m_lDeviceId, 0);
    l->vAddTarget(cPreset(0, 3, 11));
    l->vAddTarget(cPreset(0x12, 5, 99));
    l->vAddTarget(cPreset(0, 1, 40));
    EXPECT_EQ(vecRows(*l),
              (std::vector<std::string>{"1. Stage preset 3", "2. Foyer preset 5", "3. Device Unavailable"}));
    EXPECT_EQ(l->strGetRowText(3), "");

    struct Case
    {
        CRemotePresetTarget cTarget;
        int32_t lDeviceId;
        bool bContains;
    };
    const Case aCases[] = {
        {cPreset(0, 7, 11), 11, true},     // same device by id, another preset
        {cPreset(0, 3, 13), 13, false},    // same preset, another device
        {cPreset(0x12, 1, 50), 50, true},  // by MAC: the id is not looked at
        {cPreset(0x13, 5, 99), 99, false}, // another MAC
    };
    for (const Case& k : aCases)
        EXPECT_EQ(l->bContainsDevice(k.cTarget, k.lDeviceId), k.bContains) << k.cTarget.m_lPresetIndex;

    // A press selects locally (nothing is sent), never in the bar's column (195..210).
    vecMouse(MOUSE_LEFT_DOWN, 60, 22 + 14 + 7);
    vecMouse(MOUSE_LEFT_UP, 60, 22 + 14 + 7);
    EXPECT_EQ(l->m_nSelectedRow, 1);
    EXPECT_EQ(l->cGetSelectedTarget().m_lPresetIndex, 5);
    vecMouse(MOUSE_LEFT_DOWN, 200, 22 + 7);
    vecMouse(MOUSE_LEFT_UP, 200, 22 + 7);
    EXPECT_EQ(l->m_nSelectedRow, 1);
    EXPECT_TRUE(vecSent().empty());
    l->vRemoveAllTargets();
    EXPECT_EQ(l->ulGetRowCount(), 0u);
    EXPECT_EQ(l->cGetSelectedTarget().m_lPresetIndex, 0);
}

TEST_F(TargetListTest, MuteRowsStateBoxesAndMatching)
{
    pcAddMuteDevice(11, "Stage", 2, 2, 0);
    // The remote's state of target 1 (the core passes on only a value that differs from the one the
    // remote reports).
    vSetValue(ParamRef{7, -1, 0, 26, 1, 0}, PVT_ONOFF, 1);
    auto* l = pcAdd(
        new CDeviceMuteListControl(m_pcPanel.get(), TARGET_LIST_RECT, ParamRef{7, -1, 0, 22, 0, 0}, 1, 0));
    l->vAddTarget(cMute(11, 0, 1));
    l->vAddTarget(cMute(11, 1, 3, 1, 1));
    l->vAddTarget(cMute(40, 12, 2));
    EXPECT_EQ(vecRows(*l),
              (std::vector<std::string>{"1. mute 0/1/0", "2. mute 1/3/1", "3. Device Unavailable"}));
    // Box: 14 wide, ending 2 inside the row's right end (209).
    EXPECT_EQ(l->cGetStateBoxRect(1), (CXPRect{193, 36, 207, 50}));

    struct Case
    {
        CRemoteParamTarget cTarget;
        bool bContains;
    };
    const Case aCases[] = {
        {cMute(11, 0, 1, 0, 1), true},    // the state is not compared
        {cMute(11, 0, 2), false},         // another channel
        {cMute(11, 1, 3, 2, 1), false},   // another matrix input
        {cMute(11, 12, 1), false},        // another kind
        {cMute(12, 0, 1), false},         // another device
        {cMute(11, 0, 1, 0, 0, 9), false} // a MAC: the device is found by MAC, and none has it
    };
    for (size_t i = 0; i < std::size(aCases); ++i)
        EXPECT_EQ(l->bContainsTarget(aCases[i].cTarget), aCases[i].bContains) << i;

    // Drawing: three boxes, the second filled red.
    CRecordingContext rec;
    l->vDraw(rec, l->m_cRect);
    size_t nRedFills = 0;
    for (const CDrawCall& c : rec.vecGetCalls(EDrawOp::FillPath))
        for (const CPathElement& e : c.vecPath)
            if (e.eType == EPathElement::Rect && c.cState.cFill.dRed == 1.0 && c.cState.cFill.dGreen == 0.0 &&
                e.vecArgs == std::vector<double>{195, 38, 10, 10})
                ++nRedFills;
    EXPECT_EQ(nRedFills, 1u);

    // A press in the box of an unselected row selects it and toggles its state at the remote.
    vecMouse(MOUSE_LEFT_DOWN, 200, 22 + 7);
    vecMouse(MOUSE_LEFT_UP, 200, 22 + 7);
    EXPECT_EQ(l->m_nSelectedRow, 0);
    ASSERT_EQ(vecSent().size(), 1u);
    EXPECT_EQ(vecSent()[0].m_cParamRef.ulMthd, 26);
    EXPECT_EQ(vecSent()[0].m_cParamRef.ulExData1, 0);
    EXPECT_EQ(vecSent()[0].m_cParamRef.ulExData2, 1);
    EXPECT_EQ(vecSent()[0].ulValue, 1u);
    EXPECT_EQ(l->m_vecTargets[0].m_alWords[TARGET_WORD_EXDATA2], 1);
    // Row 1's box clears its state; outside a box nothing is sent.
    vForget();
    vecMouse(MOUSE_LEFT_DOWN, 200, 36 + 7);
    vecMouse(MOUSE_LEFT_UP, 200, 36 + 7);
    EXPECT_EQ(l->m_vecTargets[1].m_alWords[TARGET_WORD_EXDATA2], 0);
    vecMouse(MOUSE_LEFT_DOWN, 60, 50 + 7);
    vecMouse(MOUSE_LEFT_UP, 60, 50 + 7);
    EXPECT_EQ(l->m_nSelectedRow, 2);
    EXPECT_EQ(vecSent().size(), 1u);
    EXPECT_EQ(l->cGetSelectedTarget().lGetDeviceId(), 40);

    // Without state boxes: no box, no request.
    l->m_bStateBoxes = 0;
    vForget();
    vecMouse(MOUSE_LEFT_DOWN, 200, 22 + 7);
    vecMouse(MOUSE_LEFT_UP, 200, 22 + 7);
    EXPECT_TRUE(vecSent().empty());
}

TEST_F(TargetListTest, MuteTreeBranchesByDeviceCountsAndPlacesEachMute)
{
    CMuteDevice* a = pcAddMuteDevice(11, "Stage", 2, 2, 0);
    pcAddMuteDevice(12, "Net", 2, 1, 2, 0x21);
    auto* t = pcAdd(new CDeviceMuteTreeviewControl(m_pcPanel.get(), CXPRect{10, 20, 210, 400},
                                                   ParamRef{7, -1, 0, 23, 0, 0}, 0));
    t->vAddTarget(cMute(11, 0, 2));    // channel 2 = the input count: an output channel
    t->vAddTarget(cMute(11, 0, 1));    // an input channel
    t->vAddTarget(cMute(11, 1, 3, 1)); // matrix output 2 (channel = input slots + 1)
    t->vAddTarget(cMute(11, 7, 0));    // another kind: not added
    t->vAddTarget(cMute(40, 0, 0));    // no such device: not added
    CRemoteParamTarget cNet = cMute(0, 12, 3, 1, 0, 0x21);
    t->vAddTarget(cNet);

    std::vector<std::pair<int32_t, std::string>> vecItems;
    for (uint32_t i = 0; i < t->m_vecItems.size(); ++i)
        vecItems.push_back({t->m_vecItems[i]->m_nDepth, t->strGetItemText(i)});
    const std::vector<std::pair<int32_t, std::string>> vecExpected = {
        {0, "Stage"},
        {1, "Input channel Mutes"},
        {2, "mute 0/1/0"},
        {1, "Output channel Mutes"},
        {2, "mute 0/2/0"},
        {1, "Matrix Mutes"},
        {2, "Output 1"},
        {2, "Output 2"},
        {3, "mute 1/3/1"},
        {0, "Net"},
        {1, "Input channel Mutes"},
        {1, "Output channel Mutes"},
        {1, "Matrix Mutes"},
        {2, "Output 1"},
        {1, "Network matrix Mutes"},
        {2, "Output 1"},
        {2, "Output 2"},
        {3, "mute 12/3/1"},
    };
    EXPECT_EQ(vecItems, vecExpected);
    EXPECT_EQ(t->strGetItemText(100), "");
    EXPECT_EQ(t->nFindItem(cNet), 17);
    EXPECT_EQ(t->nFindItem(cMute(11, 1, 3, 1)), 8);
    EXPECT_EQ(t->nFindItem(cMute(12, 1, 3, 1)), -1);
    EXPECT_TRUE(t->bContainsDevice(cNet.m_ucMAC, 0));
    EXPECT_TRUE(t->bContainsDevice(a->m_ucMAC, 11));
    EXPECT_FALSE(t->bContainsDevice(a->m_ucMAC, 13));

    // Collapsed: the device rows only.
    EXPECT_EQ(vecRows(*t), (std::vector<std::string>{"Stage", "Net"}));
    EXPECT_EQ(t->cGetSelectedTarget().lGetDeviceId(), 0);

    auto vPress = [&](int nRow)
    {
        vecMouse(MOUSE_LEFT_DOWN, 100, 22 + 14 * nRow + 7);
        vecMouse(MOUSE_LEFT_UP, 100, 22 + 14 * nRow + 7);
    };
    vPress(0); // open Stage
    EXPECT_EQ(vecRows(*t), (std::vector<std::string>{"Stage", "Input channel Mutes", "Output channel Mutes",
                                                     "Matrix Mutes", "Net"}));
    vPress(3); // open Matrix Mutes
    vPress(5); // open Output 2
    EXPECT_EQ(t->ulGetRowCount(), 8u);
    vPress(6); // the mute: selected, nothing opens
    EXPECT_EQ(t->ulGetRowCount(), 8u);
    EXPECT_EQ(t->cGetSelectedTarget(), cMute(11, 1, 3, 1));
    vPress(0); // close Stage: everything below hides
    EXPECT_EQ(vecRows(*t), (std::vector<std::string>{"Stage", "Net"}));
    vPress(0); // reopening shows the groups collapsed
    EXPECT_EQ(t->ulGetRowCount(), 5u);
    // A group without mutes is only selected.
    vPress(4);
    vPress(6);
    EXPECT_EQ(t->m_nSelectedRow, 6);
    EXPECT_EQ(t->strGetRowText(6), "Output channel Mutes");
    EXPECT_EQ(t->ulGetRowCount(), 9u);
    EXPECT_TRUE(vecSent().empty());

    // Drawing: a triangle for every line but a mute, the text indented by depth.
    vPress(4);
    vPress(4);
    CRecordingContext rec;
    t->vDraw(rec, t->m_cRect);
    EXPECT_EQ(rec.vecGetCalls(EDrawOp::Text).size(), t->ulGetRowCount());

    t->vRemoveAllItems();
    EXPECT_EQ(t->ulGetRowCount(), 0u);
}

} // namespace
