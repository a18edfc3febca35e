// Undo and redo through the core with the model's own records: sequences of changes, undos and
// redos as tables, what records own and free, device and group steps, the online rule, the panel
// steps whose target has gone, and undo asked for while an undo runs.

#include "../core/CommandFakes.h"

#include "core/CoreMethods.h"
#include "model/ModelObjectFactory.h"
#include "model/UndoRedoObject.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

using namespace command_fakes;

namespace
{

// The model's records behind the core's factory (the rest of the fakes stay).
class CUndoFactory : public CObjectFactory
{
public:
    CUndoRedoObject* pcCreateDeviceUndoRecord(CCore&, int32_t lType, CDevice* p) override
    {
        return new CUndoRedoObject(static_cast<unsigned>(lType), p);
    }
    CUndoRedoObject* pcCreateSystemGroupUndoRecord(CCore&, int32_t lType, CSystemGroup* p) override
    {
        return new CUndoRedoObject(static_cast<unsigned>(lType), p);
    }
    CUndoRedoObject* pcCreateLinkGroupUndoRecord(CCore&, int32_t lType, CLinkGroup* p) override
    {
        return new CUndoRedoObject(static_cast<unsigned>(lType), p);
    }
    CUndoRedoObject* pcCreateValuesUndoRecord(CCore&, int32_t lType, CBaseControlPanel* p,
                                              const std::vector<CParamValue>& v) override
    {
        return CUndoRedoObject::pcCreateWithValues(static_cast<unsigned>(lType), p, v);
    }
    bool bGetUndoRecordFields(CUndoRedoObject* p, CUndoRecordFields& f) override
    {
        return CUndoRedoObject::bGetFields(p, f);
    }
    void vClearUndoRedoObject(CUndoRedoObject* p) override { p->vClear(false); }
    void vDestroyUndoRedoObject(CUndoRedoObject* p) override { delete p; }
    void vDeleteUndoRedoObject(CUndoRedoObject* p) override
    {
        p->vClear(false);
        delete p;
    }
    // Groups are the test's records; count what a record frees.
    void vDeleteSystemGroup(CSystemGroup* p) override
    {
        m_vecFreedGroups.push_back(pcFake<CFakeGroup>(p)->lId);
    }
    void vDeleteLinkGroup(CLinkGroup* p) override { m_vecFreedGroups.push_back(-pcFake<CFakeGroup>(p)->lId); }
    CBaseControlPanel* pcGetSystemGroupPanel(CSystemGroup*) override { return m_pGroupPanel; }
    void vSendSystemGroupToMembers(CSystemGroup* p, const CParamValue& v) override
    {
        m_vecGroupMessages.push_back("create " + std::to_string(pcFake<CFakeGroup>(p)->lId) + " " +
                                     std::to_string(v.m_cParamRef.ulMthd));
    }
    void vSendRemoveSystemGroup(CSystemGroup* p) override
    {
        m_vecGroupMessages.push_back("remove " + std::to_string(pcFake<CFakeGroup>(p)->lId));
    }

    std::vector<int32_t> m_vecFreedGroups;
    std::vector<std::string> m_vecGroupMessages;
    CBaseControlPanel* m_pGroupPanel = nullptr;
};

// The panels' own records (system view, system-group panel) are counted.
class CUndoPanels : public CPanelFactory
{
public:
    CUndoRedoObject* pcCreatePanelUndoObject(CBaseControlPanel* p, const ParamRef& r) override
    {
        m_vecAsked.push_back(p);
        auto* pRecord = new CUndoRedoObject(m_ulType, new CParamValue(r));
        return pRecord;
    }
    bool bIsPanelShown(CBaseControlPanel* p) override { return p == m_pShown; }
    std::vector<CBaseControlPanel*> m_vecAsked;
    CBaseControlPanel* m_pShown = nullptr;
    unsigned m_ulType = UNDO_SYSTEM_VIEW;
};

// Counts its destruction, so that tests see who frees a device.
class CCountedDevice : public CValueDevice
{
public:
    CCountedDevice(int32_t lId, int* pnFreed) : CValueDevice(lId), m_pnFreed(pnFreed) {}
    ~CCountedDevice() override { ++*m_pnFreed; }
    int* m_pnFreed;
};

const ParamRef kGain{7, 4, 1, 2, 0, 0};

CFakeGroup cGroup(int32_t lId)
{
    CFakeGroup g;
    g.lId = lId;
    return g;
}

class UndoRedoTest : public ::testing::Test
{
protected:
    UndoRedoTest()
    {
        m_pDevice = new CCountedDevice(7, &m_nFreed);
        m_core.m_vecDevices.push_back(m_pDevice);
        m_pDevice->vSet(cValue(kGain, PVT_LEVEL, 0, 0));
    }
    ~UndoRedoTest() override
    {
        m_core.m_vecSystemGroups.clear();
        m_core.m_vecLinkGroups.clear();
    }

    // One gesture: the record of the value before, then the change.
    void vChange(int32_t lLevel, CBaseControlPanel* pPanel = nullptr)
    {
        m_core.vRecordUndoValues(pPanel, {kGain});
        std::vector<CXPRect> rects;
        m_core.ulExecuteCommand(cValue(kGain, PVT_LEVEL, 0, lLevel), &rects, pPanel, EXECUTE_USER_CHANGE);
    }
    int32_t lGain() { return m_core.cGetParameter(kGain).lValue; }
    uint64_t ullTop(const std::vector<CUndoRedoObject*>& v) { return v.empty() ? 99 : v.back()->m_ullType; }

    CHeadlessPlatformServices m_cPlatform;
    CUndoFactory m_cObjects;
    CUndoPanels m_cPanels;
    CCore m_core;
    int m_nFreed = 0;
    CCountedDevice* m_pDevice = nullptr;
};

} // namespace

// ---- The record itself --------------------------------------------------------------------------------

TEST(UndoRedoObjectTest, WhatARecordFrees)
{
    struct Case
    {
        unsigned ulType;
        bool bClear;   // vClear before delete (discarded for good) or the destructor alone (applied)
        int nExpected; // devices freed
    };
    const Case cases[] = {
        {UNDO_DEVICE_DELETED, true, 1}, {UNDO_DEVICE_DELETED, false, 0}, {UNDO_DEVICE_ADDED, true, 0},
        {UNDO_DEVICE_ADDED, false, 0},  {UNDO_VALUES, true, 0},
    };
    for (const Case& c : cases)
    {
        int nFreed = 0;
        auto* pDevice = new CCountedDevice(3, &nFreed);
        auto* pRecord = new CUndoRedoObject(c.ulType, static_cast<CDevice*>(pDevice));
        if (c.bClear)
        {
            pRecord->vClear(true);
            EXPECT_EQ(pRecord->m_pDevice, nullptr);
        }
        delete pRecord;
        EXPECT_EQ(nFreed, c.nExpected) << "type " << c.ulType << (c.bClear ? " cleared" : " destroyed");
        if (nFreed == 0)
            delete pDevice;
    }
}

TEST(UndoRedoObjectTest, ValuesAreOwnedAndGroupsFreedThroughTheFactory)
{
    CUndoFactory objects;
    // Three values, freed with the record (the sanitizer build reports a leak otherwise).
    auto* pValues = new CUndoRedoObject(UNDO_VALUES, new CParamValue(kGain));
    pValues->vAddValue(new CParamValue(kGain));
    pValues->vAddValue(new CParamValue(kGain));
    EXPECT_EQ(pValues->m_vecValues.size(), 3u);
    delete pValues;

    CFakeGroup a = cGroup(5), b = cGroup(6), c = cGroup(7), d = cGroup(8);
    using Case = std::pair<unsigned, CFakeGroup*>;
    for (auto [ulType, pGroup] : {Case{UNDO_SYSTEM_GROUP_DELETED, &a}, Case{UNDO_SYSTEM_GROUP_ADDED, &b}})
    {
        CUndoRedoObject r(ulType, pcSystemGroup(*pGroup));
        r.vClear(false);
        EXPECT_EQ(r.m_pSystemGroup, nullptr);
    }
    for (auto [ulType, pGroup] : {Case{UNDO_LINK_GROUP_DELETED, &c}, Case{UNDO_LINK_GROUP_ADDED, &d}})
    {
        CUndoRedoObject r(ulType, pcLinkGroup(*pGroup));
        r.vClear(false);
    }
    // Only the records that owned their group freed it.
    EXPECT_EQ(objects.m_vecFreedGroups, (std::vector<int32_t>{5, -7}));
}

// ---- Sequences ----------------------------------------------------------------------------------------

TEST_F(UndoRedoTest, SequencesOfChangesUndosAndRedos)
{
    // Each step: an action, then the device's value and the two stack sizes.
    struct Step
    {
        const char* pchAction; // "c<level>" change, "u<n>" undo n, "r<n>" redo n, "x" clear
        int32_t lGain;
        size_t nUndo, nRedo;
    };
    const Step steps[] = {
        {"c100", 100, 1, 0}, {"c200", 200, 2, 0}, {"c300", 300, 3, 0}, {"u1", 200, 2, 1},
        {"u1", 100, 1, 2},   {"r1", 200, 2, 1},   {"c250", 250, 3, 0}, // a new change empties the redo stack
        {"r1", 250, 3, 0},                                             // nothing to redo
        {"u3", 0, 0, 3},     {"u1", 0, 0, 3},   // undo on an empty stack changes nothing
        {"r2", 200, 2, 1},   {"r5", 250, 3, 0}, // more than there is: stops at the end
        {"u5", 0, 0, 3},     {"x", 0, 0, 0},
    };
    for (const Step& s : steps)
    {
        const std::string a = s.pchAction;
        const int32_t n = a.size() > 1 ? std::stoi(a.substr(1)) : 0;
        if (a[0] == 'c')
            vChange(n);
        else if (a[0] == 'u')
            m_core.vUndo(n);
        else if (a[0] == 'r')
            m_core.vRedo(n);
        else
            m_core.vClearUndoRedo();
        EXPECT_EQ(lGain(), s.lGain) << a;
        EXPECT_EQ(m_core.m_vecUndo.size(), s.nUndo) << a;
        EXPECT_EQ(m_core.m_vecRedo.size(), s.nRedo) << a;
        EXPECT_EQ(m_core.bCanUndo(), s.nUndo > 0) << a;
        EXPECT_EQ(m_core.bCanRedo(), s.nRedo > 0) << a;
    }
}

TEST_F(UndoRedoTest, UndoAndRedoGoThroughTheCommandPathAndRedrawTheToolbar)
{
    CFakePanel panel;
    m_core.m_vecOpenPanels.push_back(pcPanel(panel));
    vChange(-600, pcPanel(panel));
    m_pDevice->m_vecExecuted.clear();
    m_cPlatform.vClearMessages();

    m_core.vUndo(1);
    // The device was told to change and send; the open panel refreshed the control showing it.
    ASSERT_EQ(m_pDevice->m_vecExecuted.size(), 1u);
    EXPECT_EQ(m_pDevice->m_vecExecuted[0].cValue.lValue, 0);
    EXPECT_TRUE(m_pDevice->m_vecExecuted[0].bSend);
    ASSERT_FALSE(panel.vecCalls.empty());
    EXPECT_EQ(panel.vecCalls[0], "param 2");
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_RACK), 1u);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_UPDATE_SYSMON_METERS), 1u);
    EXPECT_GE(m_cPlatform.nCount(UIMSG_REDRAW_TOOLBAR), 1u);
    // The inverse keeps the panel of the change.
    ASSERT_EQ(m_core.m_vecRedo.size(), 1u);
    EXPECT_EQ(m_core.m_vecRedo.back()->m_pPanel, pcPanel(panel));

    m_core.vRedo(1);
    EXPECT_EQ(lGain(), -600);
    EXPECT_EQ(m_pDevice->m_vecExecuted.back().cValue.lValue, -600);
    m_core.m_vecOpenPanels.clear();
}

// One value of a step may change another of the same step: here two switches of which one is on,
// where turning one on turns the other off. The opposite step of an Undo holds both as they were
// before the Undo touched either, so that a Redo brings the user's choice back.
TEST_F(UndoRedoTest, TheOppositeStepHoldsEveryValueAsItWasBeforeTheStepChangedAny)
{
    const ParamRef kFirst{7, -1, 0, 41, 1, 0}, kSecond{7, -1, 0, 41, 2, 0};
    m_pDevice->vSet(cValue(kFirst, PVT_ONOFF, 1, 0));
    m_pDevice->vSet(cValue(kSecond, PVT_ONOFF, 0, 0));
    m_pDevice->m_fnOnExecute = [&](const CParamValue& v)
    {
        if (v.ulValue == 1)
            m_pDevice->vSet(
                cValue(bIsSameParamRef(v.m_cParamRef, kFirst) ? kSecond : kFirst, PVT_ONOFF, 0, 0));
    };
    const auto pairOn = [&]
    { return std::make_pair(m_core.cGetParameter(kFirst).ulValue, m_core.cGetParameter(kSecond).ulValue); };

    m_core.vRecordUndoValues(nullptr, {kFirst, kSecond});
    std::vector<CXPRect> rects;
    m_core.ulExecuteCommand(cValue(kSecond, PVT_ONOFF, 1, 0), &rects, nullptr, EXECUTE_USER_CHANGE);
    ASSERT_EQ(pairOn(), std::make_pair(0u, 1u));
    m_core.vUndo(1);
    EXPECT_EQ(pairOn(), std::make_pair(1u, 0u));
    m_core.vRedo(1);
    EXPECT_EQ(pairOn(), std::make_pair(0u, 1u));
    m_core.vUndo(1);
    EXPECT_EQ(pairOn(), std::make_pair(1u, 0u));
    m_pDevice->m_fnOnExecute = nullptr;
}

TEST_F(UndoRedoTest, AReadOfTheUnitsSettingsLeavesNothingToUndoOrRedo)
{
    // Edited offline, one edit undone; then the unit is read (get mode) and its own value replaces
    // the model's. The steps were made against settings that no longer exist: none may send the
    // unit a value it never held.
    vChange(-600);
    vChange(-900);
    m_core.vUndo(1);
    ASSERT_EQ(m_core.m_vecUndo.size(), 1u);
    ASSERT_EQ(m_core.m_vecRedo.size(), 1u);
    m_pDevice->m_pCore = &m_core;
    m_pDevice->vSet(cValue(kGain, PVT_LEVEL, 0, -300));
    m_pDevice->m_ulLoadExpected = 2;
    m_pDevice->m_ulLoadReceived = 0;
    m_pDevice->m_bBulkLoad = true;
    m_pDevice->vIncrementLoadProgress();
    EXPECT_TRUE(m_core.bCanUndo()) << "the read has not ended yet";
    m_cPlatform.vClearMessages();
    m_pDevice->vIncrementLoadProgress();

    EXPECT_FALSE(m_core.bCanUndo());
    EXPECT_FALSE(m_core.bCanRedo());
    EXPECT_GE(m_cPlatform.nCount(UIMSG_REDRAW_TOOLBAR), 1u) << "the toolbar's undo button follows";
    m_pDevice->m_vecExecuted.clear();
    m_core.vUndo(1);
    m_core.vRedo(1);
    EXPECT_TRUE(m_pDevice->m_vecExecuted.empty());
    EXPECT_EQ(lGain(), -300);
}

TEST_F(UndoRedoTest, AStepWhoseApplyingReplacesSettingsEndsTheHistoryOnceItIsApplied)
{
    // The step's value, executed, replaces the device's settings (a preset recalled, say), which ends
    // the history: the step itself and the one under it are taken no further, and nothing is freed
    // while the run still holds it (the sanitizer build reports a double free otherwise).
    for (const bool bRedo : {false, true})
    {
        SCOPED_TRACE(bRedo ? "redo" : "undo");
        m_core.vClearUndoRedo();
        vChange(-300);
        vChange(-600);
        vChange(-900);
        if (bRedo)
            m_core.vUndo(2);
        m_pDevice->m_fnOnExecute = [this](const CParamValue&) { m_core.vClearUndoRedo(); };
        if (bRedo)
            m_core.vRedo(2);
        else
            m_core.vUndo(2);
        m_pDevice->m_fnOnExecute = nullptr;

        EXPECT_EQ(lGain(), -600) << "the first step was applied, the second not";
        EXPECT_FALSE(m_core.bCanUndo());
        EXPECT_FALSE(m_core.bCanRedo());
    }
}

TEST_F(UndoRedoTest, APanelThatHasGoneIsNotTouched)
{
    CFakePanel gone;
    vChange(100, pcPanel(gone)); // a panel the core does not know (any more)
    m_core.vUndo(1);
    EXPECT_EQ(lGain(), 0);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_SHOW_PROCOBJ_PANEL), 0u);
    ASSERT_EQ(m_core.m_vecRedo.size(), 1u);
    EXPECT_EQ(m_core.m_vecRedo.back()->m_pPanel, nullptr);
}

TEST_F(UndoRedoTest, NothingIsRecordedOrAppliedWhileAnUndoRuns)
{
    vChange(100);
    vChange(200);
    // While the undo applies its value, the device's handler tries to record, undo and redo.
    int nCalls = 0;
    m_pDevice->m_fnOnExecute = [&](const CParamValue&)
    {
        ++nCalls;
        m_core.vRecordUndoValues(nullptr, {kGain});
        m_core.vAddUndoRedoObject(new CUndoRedoObject(UNDO_VALUES, new CParamValue(kGain)));
        m_core.vAddUndoRedoObject(new CUndoRedoObject(UNDO_DEVICE_DELETED, new CCountedDevice(9, &m_nFreed)));
        m_core.vUndo(1);
        m_core.vRedo(1);
    };
    m_core.vUndo(1);
    m_pDevice->m_fnOnExecute = nullptr;
    EXPECT_EQ(nCalls, 1);
    EXPECT_EQ(lGain(), 100);
    EXPECT_EQ(m_core.m_vecUndo.size(), 1u);
    EXPECT_EQ(m_core.m_vecRedo.size(), 1u);
    // The refused type-0 record freed the device it owned rather than leaking it.
    EXPECT_EQ(m_nFreed, 1);
}

TEST_F(UndoRedoTest, TheStacksHaveNoLimit)
{
    for (int i = 1; i <= 2000; ++i)
        vChange(i);
    EXPECT_EQ(m_core.m_vecUndo.size(), 2000u);
    m_core.vUndo(1999);
    EXPECT_EQ(lGain(), 1);
    m_core.vRedo(INT32_MAX);
    EXPECT_EQ(lGain(), 2000);
    EXPECT_EQ(m_core.m_vecRedo.size(), 0u);
}

// ---- Devices ------------------------------------------------------------------------------------------

TEST_F(UndoRedoTest, UndoingADeletionBringsTheDeviceBackWithItsSettings)
{
    vChange(-1200);
    m_core.vDeleteDevice(7, true);
    EXPECT_EQ(m_core.pcGetDevice(7), nullptr);
    EXPECT_EQ(ullTop(m_core.m_vecUndo), UNDO_DEVICE_DELETED);

    m_core.vUndo(1);
    ASSERT_EQ(m_core.pcGetDevice(7), m_pDevice) << "the very object, with its settings";
    EXPECT_EQ(lGain(), -1200);
    EXPECT_EQ(ullTop(m_core.m_vecRedo), UNDO_DEVICE_ADDED);
    EXPECT_EQ(m_core.m_vecUndo.size(), 1u);

    // Redo deletes it again; the earlier value step still undoes once the device is back.
    m_core.vRedo(1);
    EXPECT_EQ(m_core.pcGetDevice(7), nullptr);
    m_core.vUndo(2);
    EXPECT_EQ(m_core.pcGetDevice(7), m_pDevice);
    EXPECT_EQ(lGain(), 0);
    EXPECT_EQ(m_nFreed, 0);
}

TEST_F(UndoRedoTest, ANewChangeFreesADeviceHeldOnTheRedoStack)
{
    auto* pAdded = new CCountedDevice(8, &m_nFreed);
    m_core.vAddDevice(pAdded, 0, true);
    EXPECT_EQ(ullTop(m_core.m_vecUndo), UNDO_DEVICE_ADDED);
    m_core.vUndo(1); // un-adds: the type-0 inverse on the redo stack owns the device
    EXPECT_EQ(m_core.pcGetDevice(8), nullptr);
    EXPECT_EQ(ullTop(m_core.m_vecRedo), UNDO_DEVICE_DELETED);
    EXPECT_EQ(m_nFreed, 0);
    vChange(50);
    EXPECT_EQ(m_nFreed, 1);
    EXPECT_TRUE(m_core.m_vecRedo.empty());
}

TEST_F(UndoRedoTest, OnlineADeviceAdditionCannotBeUndone)
{
    auto* pAdded = new CCountedDevice(8, &m_nFreed);
    m_core.vAddDevice(pAdded, 0, true);
    const CParamValue cUndo = cValue({PARAMREF_CORE, 0, 0, CORE_METHOD_UNDO, 0, 0}, PVT_INTEGER, 1);

    m_core.m_bOnline = true;
    EXPECT_FALSE(m_core.bCanUndo());
    EXPECT_FALSE(m_core.bIsParameterEnabled(cUndo.m_cParamRef));
    m_core.ulExecuteCommand(cUndo, nullptr, nullptr, EXECUTE_USER_CHANGE);
    EXPECT_EQ(m_core.pcGetDevice(8), pAdded);

    m_core.m_bOnline = false;
    EXPECT_TRUE(m_core.bCanUndo());
    m_core.ulExecuteCommand(cUndo, nullptr, nullptr, EXECUTE_USER_CHANGE);
    EXPECT_EQ(m_core.pcGetDevice(8), nullptr);
    // Redo (request 8) adds it back.
    m_core.ulExecuteCommand(cValue({PARAMREF_CORE, 0, 0, CORE_METHOD_REDO, 0, 0}, PVT_INTEGER, 1), nullptr,
                            nullptr, EXECUTE_USER_CHANGE);
    EXPECT_EQ(m_core.pcGetDevice(8), pAdded);
}

TEST_F(UndoRedoTest, NoStepTakesAnOnlineUnitOutOrGivesAUnitTwoDevices)
{
    const uint8_t kMAC[6] = {0x00, 0x1D, 0xC1, 0x20, 0x01, 0x07};
    std::memcpy(m_pDevice->m_ucMAC, kMAC, 6);
    const CParamValue cRedo = cValue({PARAMREF_CORE, 0, 0, CORE_METHOD_REDO, 0, 0}, PVT_INTEGER, 1);

    // Deleted and brought back offline; online its deletion is not redone (the unit would be found
    // again at once as a new device), by the request or directly, and the step waits.
    m_core.vDeleteDevice(7, true);
    m_core.vUndo(1);
    ASSERT_EQ(m_core.pcGetDevice(7), m_pDevice);
    m_core.m_bOnline = true;
    EXPECT_FALSE(m_core.bCanRedo());
    EXPECT_FALSE(m_core.bIsParameterEnabled(cRedo.m_cParamRef));
    m_core.ulExecuteCommand(cRedo, nullptr, nullptr, EXECUTE_USER_CHANGE);
    m_core.vRedo(1);
    EXPECT_EQ(m_core.pcGetDevice(7), m_pDevice);
    EXPECT_EQ(ullTop(m_core.m_vecRedo), UNDO_DEVICE_ADDED);
    m_core.m_bOnline = false;
    EXPECT_TRUE(m_core.bCanRedo());
    m_core.vRedo(1);
    EXPECT_EQ(m_core.pcGetDevice(7), nullptr);

    // Its unit joins the system again as another device (found while the deletion waits on the undo
    // stack): bringing the deleted one back would give the unit two devices, so the step waits until
    // that device has gone.
    auto* pFound = new CCountedDevice(9, &m_nFreed);
    std::memcpy(pFound->m_ucMAC, kMAC, 6);
    m_core.vAddDevice(pFound, 0, false);
    EXPECT_FALSE(m_core.bCanUndo());
    m_core.vUndo(1);
    EXPECT_EQ(m_core.pcGetDevice(7), nullptr);
    EXPECT_EQ(ullTop(m_core.m_vecUndo), UNDO_DEVICE_DELETED);
    m_core.vDeleteDevice(9, false);
    delete pFound;
    EXPECT_TRUE(m_core.bCanUndo());
    m_core.vUndo(1);
    EXPECT_EQ(m_core.pcGetDevice(7), m_pDevice);
    EXPECT_EQ(m_nFreed, 1) << "only the device the test freed";
}

// ---- Groups and panel steps ---------------------------------------------------------------------------

TEST_F(UndoRedoTest, SystemGroupDeletionAndAddition)
{
    CFakeGroup group = cGroup(4);
    m_core.vAddSystemGroup(pcSystemGroup(group), true);
    EXPECT_EQ(ullTop(m_core.m_vecUndo), UNDO_SYSTEM_GROUP_ADDED);
    m_core.vDeleteSystemGroup(4, true);
    EXPECT_EQ(m_core.pcGetSystemGroup(4), nullptr);
    EXPECT_EQ(ullTop(m_core.m_vecUndo), UNDO_SYSTEM_GROUP_DELETED);

    m_core.vUndo(1);
    EXPECT_EQ(m_core.pcGetSystemGroup(4), pcSystemGroup(group));
    EXPECT_TRUE(m_core.bIsMainPanel(SIDE_PANEL_SYSTEM_VIEW)) << "group steps show the system view";
    m_core.vUndo(1);
    EXPECT_EQ(m_core.pcGetSystemGroup(4), nullptr);
    m_core.vRedo(2);
    EXPECT_EQ(m_core.pcGetSystemGroup(4), nullptr);
    EXPECT_EQ(m_cObjects.m_vecGroupMessages,
              (std::vector<std::string>{"create 4 106", "remove 4", "create 4 106", "remove 4",
                                        "create 4 106", "remove 4"}));
    // Clearing the stacks frees the group held by the type-5 record, and nothing else.
    m_core.vClearUndoRedo();
    EXPECT_EQ(m_cObjects.m_vecFreedGroups, (std::vector<int32_t>{4}));
}

TEST_F(UndoRedoTest, APanelStepWhoseGroupWasDeletedDoesNothing)
{
    CFakeGroup group = cGroup(4);
    CFakePanel panel;
    m_cObjects.m_pGroupPanel = pcPanel(panel);
    m_core.m_vecSystemGroups.push_back(pcSystemGroup(group));
    const ParamRef cBand{PARAMREF_SYSTEM_GROUP, 4, 3, 1, 0, 0};
    auto pcRecord = [&]
    {
        auto* p =
            new CUndoRedoObject(UNDO_SYSTEM_GROUP_PANEL, new CParamValue(cValue(cBand, PVT_INTEGER, 2)));
        p->m_pPanel = pcPanel(panel);
        return p;
    };

    m_cPanels.m_ulType = UNDO_SYSTEM_GROUP_PANEL;
    m_core.vAddUndoRedoObject(pcRecord());
    m_core.vUndo(1);
    // The group's panel was opened, built the inverse, and the value went to the group.
    EXPECT_EQ(m_cPanels.m_vecAsked, (std::vector<CBaseControlPanel*>{pcPanel(panel)}));
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_SHOW_PROCOBJ_PANEL), 1u);
    ASSERT_EQ(group.vecSets.size(), 1u);
    EXPECT_EQ(group.vecSets[0].cValue.ulValue, 2u);
    EXPECT_EQ(ullTop(m_core.m_vecRedo), UNDO_SYSTEM_GROUP_PANEL);

    m_core.m_vecSystemGroups.clear();
    m_core.vClearUndoRedo();
    m_core.vAddUndoRedoObject(pcRecord());
    m_core.vUndo(1);
    EXPECT_TRUE(m_core.m_vecUndo.empty());
    EXPECT_TRUE(m_core.m_vecRedo.empty()) << "no inverse for a group that has gone";
    EXPECT_EQ(group.vecSets.size(), 1u);
    m_core.m_vecOpenPanels.clear();
}

TEST_F(UndoRedoTest, SystemViewStepsShowTheViewAndTakeTheirInverseFromIt)
{
    const ParamRef cMove{PARAMREF_CORE, 0, 0, CORE_METHOD_SYSVIEW_FLAG2, 0, 0};
    m_core.vAddUndoRedoObject(new CUndoRedoObject(UNDO_SYSTEM_VIEW, new CParamValue(cMove)));
    m_cPlatform.vClearMessages();
    m_core.vUndo(1);
    EXPECT_TRUE(m_core.bIsMainPanel(SIDE_PANEL_SYSTEM_VIEW));
    EXPECT_EQ(m_cPanels.m_vecAsked,
              (std::vector<CBaseControlPanel*>{m_core.pcGetSidePanel(SIDE_PANEL_SYSTEM_VIEW)}));
    EXPECT_GE(m_cPlatform.nCount(UIMSG_REDRAW_MAIN_VIEW), 1u);
    EXPECT_EQ(ullTop(m_core.m_vecRedo), UNDO_SYSTEM_VIEW);

    // An RZ8 view step for a device of another family does nothing.
    m_core.vAddUndoRedoObject(new CUndoRedoObject(UNDO_RZ8_PANEL_VIEW, new CParamValue(kGain)));
    m_core.vUndo(1);
    EXPECT_TRUE(m_core.m_vecRedo.empty());
}

// A rename in the system view is a value step whose panel is the view: undoing and redoing it show
// the view in the main window; none of the main window's panels is ever opened in a window of its
// own (it would have two hosts).
TEST_F(UndoRedoTest, AValueStepOfAMainWindowPanelNeverOpensItInAPanelWindow)
{
    for (int32_t nSide : {SIDE_PANEL_SYSTEM_VIEW, SIDE_PANEL_SYSMON, SIDE_PANEL_SIDEBAR, SIDE_PANEL_TOOLBAR})
    {
        SCOPED_TRACE(nSide);
        CBaseControlPanel* pPanel = m_core.pcGetSidePanel(static_cast<ESidePanel>(nSide));
        ASSERT_NE(pPanel, nullptr);
        const int32_t lBefore = lGain();
        vChange(lBefore - 100, pPanel);
        m_cPlatform.vClearMessages();
        m_core.vUndo(1);
        EXPECT_EQ(lGain(), lBefore);
        m_core.vRedo(1);
        EXPECT_EQ(lGain(), lBefore - 100);
        EXPECT_EQ(m_cPlatform.nCount(UIMSG_SHOW_PROCOBJ_PANEL), 0u);
        if (nSide == SIDE_PANEL_SYSTEM_VIEW)
            EXPECT_TRUE(m_core.bIsMainPanel(SIDE_PANEL_SYSTEM_VIEW));
    }
}

// The factory the application installs makes the records: a gesture is undone and redone, and a
// deleted device held by the redo stack is freed with it.
TEST(ModelObjectFactoryUndo, TheApplicationsFactoryMakesRecordsTheCoreUndoes)
{
    CHeadlessPlatformServices platform;
    CModelObjectFactory factory;
    ICoreObjectFactory* pPrevious = pcSetCoreObjectFactory(&factory);
    int nFreed = 0;
    {
        CCore core;
        auto* pDevice = new CCountedDevice(7, &nFreed);
        core.m_vecDevices.push_back(pDevice);
        pDevice->vSet(cValue(kGain, PVT_LEVEL, 0, 0));
        core.vRecordUndoValues(nullptr, {kGain});
        std::vector<CXPRect> rects;
        core.ulExecuteCommand(cValue(kGain, PVT_LEVEL, 0, -600), &rects, nullptr, EXECUTE_USER_CHANGE);
        ASSERT_TRUE(core.bCanUndo());
        core.vUndo(1);
        EXPECT_EQ(core.cGetParameter(kGain).lValue, 0);
        ASSERT_TRUE(core.bCanRedo());
        core.vRedo(1);
        EXPECT_EQ(core.cGetParameter(kGain).lValue, -600);

        // A record of a deleted device owns it until the record goes.
        auto* pGone = new CCountedDevice(8, &nFreed);
        core.vAddUndoRedoObject(factory.pcCreateDeviceUndoRecord(core, 0, pGone));
        core.vClearUndoRedo();
        EXPECT_EQ(nFreed, 1);
    }
    pcSetCoreObjectFactory(pPrevious);
}
