// The remote file editor end to end inside a private network namespace: the application with its
// side panels takes an emulated RZ8 unit at 10.77.0.10 into the system; the editor is shown from the
// toolbar's request, a page and a user are added and the unit chosen as the storage device with the
// editor's own controls, and its "Store Remote File" button stores the file into the unit, which
// keeps it byte for byte as the program serialises it.

#include "AppNetRig.h"
#include "NetworkGuard.h"
#include "families/rz8/RZ8DeviceState.h"
#include "families/rz8/RZ8FamilyHandler.h"

#include "core/CoreMethods.h"
#include "devices/rz8/RZ8Device.h"
#include "devices/rz8/RZ8Family.h"
#include "model/RemoteFile.h"
#include "ui/panels/rz8/RZ8PanelFamily.h"
#include "ui/system/RemoteDeviceComboBoxControl.h"
#include "ui/system/RemoteFileConfigPanel.h"
#include "ui/toolkit/ButtonControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace
{

const std::array<uint8_t, 6> kRemoteFilePanelMacBase = {0x00, 0x1D, 0xC1, 0x6F, 0x40, 0x01};

struct SRemoteFileRZ8Families
{
    SRemoteFileRZ8Families()
    {
        vRegisterRZ8PanelFamily();
        vRegisterRZ8Family();
    }
    ~SRemoteFileRZ8Families()
    {
        vUnregisterRZ8Family();
        vUnregisterRZ8PanelFamily();
    }
};

std::vector<uint8_t> vecRemoteFileTransferBytes(CRemoteFile& f)
{
    std::vector<uint8_t> v;
    for (uint32_t b = 0; b < f.ulGetTransferBlockCount(); ++b)
    {
        int32_t lLength = 0;
        std::unique_ptr<uint8_t[]> p(f.pchGetTransferBlock(int32_t(b), lLength));
        if (p)
            v.insert(v.end(), p.get(), p.get() + lLength);
    }
    return v;
}

} // namespace

TEST(RemoteFilePanelEndToEnd, AFileEditedInThePanelIsStoredIntoTheUnit)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            ASSERT_TRUE(bInPrivateNetwork());
            CAppNetRig rig(true);
            SRemoteFileRZ8Families cFamilies;

            // The OEM model holds a remote file whatever its firmware.
            CEmulatorConfig c = cNamespaceUnits(RZ8_MODEL_OEM_A, 1, kRemoteFilePanelMacBase, 31,
                                                std::make_shared<CRZ8FamilyHandler>());
            CDeviceEmulator emu(c);
            std::string strError;
            ASSERT_TRUE(emu.bStart(strError)) << strError;
            SEmulatorStop cStop{emu};
            ASSERT_TRUE(rig.bStartApplication()) << "no adapter with " << CNetNamespace::ENGINE_ADDRESS;
            rig.core().vSetOnline(true);
            ASSERT_TRUE(rig.core().m_bOnline);

            CRZ8Device* pDevice = rig.pcWaitForUnit<CRZ8Device>([](CRZ8Device&) { return true; }, 20s);
            ASSERT_NE(pDevice, nullptr) << "no RZ8 unit came online and was read";

            // Shown as the toolbar's button shows it.
            CParamValue cShow(ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_SHOW_REMOTE_FILE_PANEL, 0, 0});
            cShow.ulValueType = PVT_ONOFF;
            cShow.ulValue = 1;
            rig.core().ulExecuteCommand(cShow, nullptr, nullptr, EXECUTE_USER_CHANGE);
            CRemoteFileConfigPanel* pPanel = rig.core().m_pRemoteFileConfigPanel;
            ASSERT_NE(pPanel, nullptr);
            ASSERT_EQ(rig.core().m_pMainPanel, pPanel);
            bPumpUntil([] { return false; }, 300ms);

            const auto click = [&](const CXPPoint& p)
            {
                std::vector<CXPRect> v;
                pPanel->vOnMouse(MOUSE_LEFT_DOWN, p, 0, v, 0);
                pPanel->vOnMouse(MOUSE_LEFT_UP, p, 0, v, 0);
            };
            const auto centre = [](CBaseControl* p)
            {
                const CXPRect& r = p->cGetControlRect();
                return CXPPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            };
            pPanel->vRefresh();
            click(centre(pPanel->m_pAddPageButton));
            click(centre(pPanel->m_pAddUserButton));
            // The unit picked in the storage box: the box opens, then its only item is pressed.
            ASSERT_EQ(pPanel->m_pStorageDeviceCombo->m_vecValues,
                      std::vector<int32_t>{pDevice->m_ulDeviceId});
            click(centre(pPanel->m_pStorageDeviceCombo));
            const CXPRect rItem = pPanel->m_pStorageDeviceCombo->cGetItemRect(0);
            click(CXPPoint{(rItem.left + rItem.right) / 2, (rItem.top + rItem.bottom) / 2});
            ASSERT_EQ(rig.core().m_ulRemoteTargetDeviceId, static_cast<uint32_t>(pDevice->m_ulDeviceId));
            CRemoteFile& cFile = *rig.core().m_pRemoteFile;
            ASSERT_EQ(cFile.m_vecPages.size(), 1u);
            ASSERT_EQ(cFile.m_vecUsers.size(), 1u);

            CRemoteFile cExpected;
            cExpected = cFile;
            cExpected.vPrepareForStore(pDevice->m_ucMAC);
            const std::vector<uint8_t> bytes = vecRemoteFileTransferBytes(cExpected);
            ASSERT_FALSE(bytes.empty());

            click(centre(pPanel->m_pStoreFileButton));
            std::vector<uint8_t> vecKept;
            const bool bStored = bPumpUntil(
                [&]
                {
                    emu.vInspectDevice(
                        0, [&](const CEmulatedDevice& d)
                        { vecKept = CRZ8FamilyHandler::pcGetState(d)->m_cUnitData.m_cRemoteFile.m_vecFile; });
                    return vecKept == bytes;
                },
                15s);
            EXPECT_TRUE(bStored) << vecKept.size() << " of " << bytes.size() << " bytes kept";
        });
}
