#pragma once
// Contract suite every device family instantiates: an operation that replaces a device's settings as a
// whole (a preset recalled, here or on the unit; the current settings reset; a settings or channel file
// loaded; a snapshot recalled; another device's settings pasted; a read from the unit ending) leaves
// nothing to undo or redo. A step recorded before it no longer describes what the unit holds: undoing
// it would send the unit one value out of another state. It also asks the device's panel for the
// curves of the new settings (CDevice::vRebuildPanelCurves): a redraw alone draws the curves of the
// settings before.
//
// A family's contract type derives from family_contract::CSettingsReplacedFixture<device class, model>
// (a headless platform for the files, devices of the model) and gives
//   std::vector<SSettingsReplacedCase> vecSettingsReplacedCases()
// made with the fixture's cCase, cFileCase and cMenuPasteCase. A family that takes no other device's
// settings through vCopySettingsFromDevice hides bCopiesSettingsFromDevice with false. Instantiate with
//   INSTANTIATE_TYPED_TEST_SUITE_P(K37, FamilySettingsReplaced, CK37SettingsReplacedContract);

#include "core/Core.h"
#include "core/Device.h"
#include "core/DevicePanel.h"
#include "core/DeviceSettingsBlob.h"
#include "core/SystemSnapshot.h"
#include "model/ModelObjectFactory.h"
#include "model/UndoRedoObject.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace family_contract
{

struct SSettingsReplacedCase
{
    std::string strName;
    // Prepares the device (a preset stored, a file saved) and answers the replacement to run.
    std::function<std::function<void()>(CDevice&)> fnPrepare;
    // The replacement reaches settings that every graph draws: the panel builds all its curves again.
    // A channel file of a family whose channels hold what only some graphs draw names those itself.
    bool bEveryGraph = true;
};

// A panel of the interface TPanel (IDevicePanel or a family's own) that answers every ask and shows
// nothing.
template <class TPanel> class CInertPanel : public TPanel
{
public:
    CBaseControlPanel* pcGetBasePanel() override { return nullptr; }
    bool bIsShown() const override { return false; }
    void vSetView(int32_t) override {}
    int32_t nGetView() const override { return 0; }
    void vSelectChannel(uint32_t) override {}
    uint32_t ulGetSelectedChannel() const override { return 0; }
};

// A panel that counts the device's asks for new curves (from any thread).
class CCurveCountingPanel : public CInertPanel<IDevicePanel>
{
public:
    void vRebuildCurves() override { ++m_nRebuilds; }

    std::atomic<int> m_nRebuilds{0};
};

// A device of the family whose panel, as the family base reaches it, is a counting panel (the
// family's own panel operations find no panel).
template <class TDevice> class CCurveCountingDevice : public TDevice
{
public:
    using TDevice::TDevice;
    IDevicePanel* pcGetDevicePanel() const override { return &m_cPanel; }

    mutable CCurveCountingPanel m_cPanel;
};

inline int nCurveRebuildsOf(const CDevice& d)
{
    return dynamic_cast<const CCurveCountingPanel&>(*d.pcGetDevicePanel()).m_nRebuilds.load();
}

// The family's side of the fixture: a headless platform whose folder takes the files, devices of the
// model (their panels counting the asks for new curves), and the makers of the cases.
template <class TDevice, int32_t MODEL> class CSettingsReplacedFixture : public ::testing::Test
{
protected:
    using Device = TDevice;

    CDevice& dev(CCore& cCore)
    {
        auto* p = new CCurveCountingDevice<TDevice>(&cCore, MODEL, ++m_lNextId, CXPString("Unit"));
        cCore.vAddDevice(p, 0, false);
        return *p;
    }
    // fnPrepare readies the device (a preset marked stored, say); fnReplace replaces its settings.
    static SSettingsReplacedCase cCase(std::string strName, std::function<void(TDevice&)> fnPrepare,
                                       std::function<void(TDevice&)> fnReplace)
    {
        return {std::move(strName),
                [fnPrepare, fnReplace](CDevice& d) -> std::function<void()>
                {
                    auto& t = static_cast<TDevice&>(d);
                    fnPrepare(t);
                    return [&t, fnReplace] { fnReplace(t); };
                }};
    }
    // A case whose settings only some of the panel's graphs draw (bEveryGraph).
    static SSettingsReplacedCase cSomeGraphs(SSettingsReplacedCase c)
    {
        c.bEveryGraph = false;
        return c;
    }
    // Another device of the family copied whole from its channel menu (item ulCopyTag) and pasted on
    // this one from its own (item ulPasteTag): Paste Device.
    SSettingsReplacedCase cMenuPasteCase(uint32_t ulCopyTag, uint32_t ulPasteTag)
    {
        return {"another device pasted from the channel menu",
                [this, ulCopyTag, ulPasteTag](CDevice& d) -> std::function<void()>
                {
                    dev(*d.m_pCore).vHandleDeviceMenuCommand(ulCopyTag, 0);
                    return [&d, ulPasteTag] { d.vHandleDeviceMenuCommand(ulPasteTag, 0); };
                }};
    }
    // The device's settings saved to a file by fnSave and loaded again by fnLoad.
    SSettingsReplacedCase cFileCase(std::string strName,
                                    std::function<void(TDevice&, const std::wstring&)> fnSave,
                                    std::function<void(TDevice&, const std::wstring&)> fnLoad) const
    {
        const std::wstring strPath = wstrFromUTF8((m_cPlatform.cGetRoot() / "settings.file").string());
        return cCase(
            std::move(strName), [strPath, fnSave](TDevice& d) { fnSave(d, strPath); },
            [strPath, fnLoad](TDevice& d) { fnLoad(d, strPath); });
    }

    // The family takes another device's settings whole through vCopySettingsFromDevice (a device
    // added to a device link takes the link's settings so).
    static constexpr bool bCopiesSettingsFromDevice = true;

    CHeadlessPlatformServices m_cPlatform;
    int32_t m_lNextId = 100;
};

// An edit of the device's input gain kept for undo and one taken back for redo.
inline void vRecordStepsOf(CCore& cCore, const CDevice& d)
{
    for (int i = 0; i < 2; ++i)
        cCore.vAddUndoRedoObject(
            new CUndoRedoObject(2, new CParamValue(ParamRef{d.m_ulDeviceId, 0, 0, 0, 0, 0})));
    cCore.m_vecRedo.push_back(cCore.m_vecUndo.back());
    cCore.m_vecUndo.pop_back();
}

} // namespace family_contract

template <class TContract> class FamilySettingsReplaced : public TContract
{
protected:
    // The core deletes the steps it drops through the model's object factory.
    FamilySettingsReplaced()
        : m_pcPreviousObjects(pcSetCoreObjectFactory(&m_cObjects)), m_pcCore(std::make_unique<CCore>())
    {
    }
    ~FamilySettingsReplaced() override
    {
        m_pcCore.reset();
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }

    CModelObjectFactory m_cObjects;
    ICoreObjectFactory* m_pcPreviousObjects;
    std::unique_ptr<CCore> m_pcCore;
};

TYPED_TEST_SUITE_P(FamilySettingsReplaced);

TYPED_TEST_P(FamilySettingsReplaced, LeavesNothingToUndoOrRedo)
{
    const std::vector<family_contract::SSettingsReplacedCase> vecCases = this->vecSettingsReplacedCases();
    ASSERT_FALSE(vecCases.empty());
    CCore& cCore = *this->m_pcCore;
    for (const family_contract::SSettingsReplacedCase& c : vecCases)
    {
        SCOPED_TRACE(c.strName);
        CDevice& d = this->dev(cCore);
        const std::function<void()> fnReplace = c.fnPrepare(d);
        family_contract::vRecordStepsOf(cCore, d);
        ASSERT_TRUE(cCore.bCanUndo());
        ASSERT_TRUE(cCore.bCanRedo());

        fnReplace();

        EXPECT_FALSE(cCore.bCanUndo());
        EXPECT_FALSE(cCore.bCanRedo());
        cCore.vClearUndoRedo();
    }
}

TYPED_TEST_P(FamilySettingsReplaced, ASnapshotRecalledLeavesNothingToUndoOrRedo)
{
    CCore& cCore = *this->m_pcCore;
    CDevice& d = this->dev(cCore);
    cCore.vStoreNewSnapshot();
    ASSERT_EQ(cCore.m_vecSnapshots.size(), 1u);
    if (cCore.m_vecSnapshots[0]->m_vecEntries.empty())
        GTEST_SKIP() << "the family keeps no settings in a snapshot";
    cCore.m_ulSelectedSnapshot = 0;
    family_contract::vRecordStepsOf(cCore, d);

    cCore.vApplySnapshot();

    EXPECT_FALSE(cCore.bCanUndo());
    EXPECT_FALSE(cCore.bCanRedo());
}

TYPED_TEST_P(FamilySettingsReplaced, AnotherDevicesSettingsPastedLeaveNothingToUndoOrRedo)
{
    // Paste Device, and a device added to a device link taking the link's settings.
    if (!this->bCopiesSettingsFromDevice)
        GTEST_SKIP() << "the family takes no other device's settings through vCopySettingsFromDevice";
    CCore& cCore = *this->m_pcCore;
    CDevice& cSource = this->dev(cCore);
    CDevice& d = this->dev(cCore);
    family_contract::vRecordStepsOf(cCore, d);

    d.vCopySettingsFromDevice(&cSource, 0);

    EXPECT_FALSE(cCore.bCanUndo());
    EXPECT_FALSE(cCore.bCanRedo());
}

TYPED_TEST_P(FamilySettingsReplaced, AsksThePanelForTheNewSettingsCurves)
{
    using family_contract::nCurveRebuildsOf;
    CCore& cCore = *this->m_pcCore;
    std::vector<family_contract::SSettingsReplacedCase> vecCases = this->vecSettingsReplacedCases();
    if (this->bCopiesSettingsFromDevice)
        vecCases.push_back({"another device's settings pasted",
                            [this, &cCore](CDevice& d) -> std::function<void()>
                            {
                                CDevice& cSource = this->dev(cCore);
                                return [&d, &cSource] { d.vCopySettingsFromDevice(&cSource, 0); };
                            }});
    // Nothing to run where the family keeps no settings in a snapshot.
    vecCases.push_back({"a snapshot recalled",
                        [&cCore](CDevice& d) -> std::function<void()>
                        {
                            cCore.vStoreNewSnapshot();
                            cCore.m_ulSelectedSnapshot = uint32_t(cCore.m_vecSnapshots.size() - 1);
                            for (const CDeviceSettingsBlob* p : cCore.m_vecSnapshots.back()->m_vecEntries)
                                if (p && p->m_ulDeviceId == d.m_ulDeviceId)
                                    return [&cCore] { cCore.vApplySnapshot(); };
                            return nullptr;
                        }});
    for (const family_contract::SSettingsReplacedCase& c : vecCases)
    {
        SCOPED_TRACE(c.strName);
        CDevice& d = this->dev(cCore);
        const std::function<void()> fnReplace = c.fnPrepare(d);
        if (!fnReplace || !c.bEveryGraph)
            continue;
        const int nBefore = nCurveRebuildsOf(d);

        fnReplace();

        EXPECT_GT(nCurveRebuildsOf(d), nBefore);
    }
}

TYPED_TEST_P(FamilySettingsReplaced, AReadFromTheUnitEndsTheHistoryAndAsksForTheCurvesOnce)
{
    // Going online in get mode: the replies bring the unit's values through the core, which hands
    // them to the open panels only; the end of the read has every panel draw them.
    using family_contract::nCurveRebuildsOf;
    CCore& cCore = *this->m_pcCore;
    CDevice& d = this->dev(cCore);
    d.m_bBulkLoad = true;
    d.m_ulLoadExpected = 2;
    d.m_ulLoadReceived = 0;
    family_contract::vRecordStepsOf(cCore, d);
    const int nBefore = nCurveRebuildsOf(d);

    d.vIncrementLoadProgress();
    EXPECT_TRUE(cCore.bCanUndo()) << "the read has not ended";
    EXPECT_EQ(nCurveRebuildsOf(d), nBefore);
    d.vIncrementLoadProgress();

    EXPECT_FALSE(d.m_bBulkLoad);
    EXPECT_FALSE(cCore.bCanUndo());
    EXPECT_FALSE(cCore.bCanRedo());
    EXPECT_EQ(nCurveRebuildsOf(d), nBefore + 1);
}

REGISTER_TYPED_TEST_SUITE_P(FamilySettingsReplaced, LeavesNothingToUndoOrRedo,
                            ASnapshotRecalledLeavesNothingToUndoOrRedo,
                            AnotherDevicesSettingsPastedLeaveNothingToUndoOrRedo,
                            AsksThePanelForTheNewSettingsCurves,
                            AReadFromTheUnitEndsTheHistoryAndAsksForTheCurvesOnce);
