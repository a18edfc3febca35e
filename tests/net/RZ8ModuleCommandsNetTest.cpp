// The panel's two ways of bringing a module into an RZ8 device, end to end inside a private network
// namespace: a module of the library (command 54, the module file's bytes as its text) and "Load
// Custom Module" (command 40, a file the user picks). The channel assignment window is answered as
// its OK does it: the device confirms, then loads. Afterwards the emulated unit holds the modules.

#include "net/RZ8NetRig.h"

#include "devices/rz8/RZ8ModuleFile.h"
#include "devices/rz8/RZ8UIServices.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

using namespace std::chrono_literals;

namespace
{
const std::array<uint8_t, 6> kRZ8ModuleCommandMac = {0x00, 0x1D, 0xC1, 0x6C, 0x00, 0x01};

// The assignment window's OK with a fixed choice of outputs; what it was shown.
class CRZ8AssignWindowStub : public IRZ8UIServices
{
public:
    // Entry i is the output for the module's way i, counted from 0, and -1 marks a way that is not
    // there. {2, 3, -1, -1, -1, -1} puts way 0 on output 2 and way 1 on output 3. The test sets it
    // before the command that opens the window.
    std::array<int32_t, 6> aAssignment{-1, -1, -1, -1, -1, -1};
    std::vector<std::string> vecShown; // module names
    std::vector<bool> vecUnlocked;
    // The three vectors grow together by one entry per window, so the same index in them describes
    // the same call.
    std::vector<bool> vecFromFile;

    IDevicePanel* pcCreateControlPanel(CDevice&, CCore*) override { return nullptr; }
    bool bSetProgressDialogValue(CDevice&, int32_t) override { return false; }
    bool bIsFirmwareLoadDialogOpen(CDevice&) override { return false; }
    bool bSetFirmwareLoadProgress(CDevice&, int32_t) override { return false; }

    // Both ways of loading end here: module bytes in pchData for a library module, or a null
    // pchData and a path for a picked file. The call is recorded before the device is asked to
    // confirm, so a refused load still shows in the vectors. It returns 0 on refusal and 1 once
    // the load was called, whatever that load returned.
    uint32_t ulRunModuleChannelAssignDialog(CDevice& d, const uint8_t* pchData, uint32_t ulSize,
                                            const std::wstring& strPath, const CModuleInfo& cModule,
                                            bool bUnlocked) override
    {
        vecShown.push_back(cModule.m_strName);
        vecUnlocked.push_back(bUnlocked);
        vecFromFile.push_back(pchData == nullptr);
        if (!d.bConfirmModuleLoad(aAssignment.data()))
            return 0;
        if (pchData)
        {
            // pchData is const and belongs to the caller, so bLoadModule gets a separate heap copy
            // of the ulSize bytes; nothing here uses or frees that copy afterwards.
            auto* pchCopy = new uint8_t[ulSize];
            std::memcpy(pchCopy, pchData, ulSize);
            d.bLoadModule(pchCopy, ulSize, aAssignment.data(), true, true, bUnlocked);
        }
        else
            d.vLoadModuleByPath(strPath, aAssignment.data(), bUnlocked);
        return 1;
    }
};

// Builds a module with one limit entry and one output channel per way. The outputs share one gain,
// which the test later looks for in the unit's channel records to tell the two modules apart.
CRZ8ModuleFileData cRZ8CommandModule(const std::string& strName, int32_t lWays, int32_t lGain,
                                     const std::string& strPassword)
{
    CRZ8ModuleFileData d;
    d.cModule.m_strName = strName;
    d.cModule.m_strPassword = strPassword;
    d.cModule.m_ulNumWays = lWays;
    // The ways start at 255 rather than on real outputs, so the 2 and 3 found later in the unit's
    // record must come from the window's assignment.
    d.cModule.m_ucWayOutputs.fill(255);
    d.vecLimits.resize(size_t(lWays));
    d.vecOutputs.resize(size_t(lWays));
    for (CRZ8OutputChannel& o : d.vecOutputs)
    {
        o.vSetDefaults();
        // Set after the defaults, which could otherwise overwrite it.
        o.m_cGain.m_lGain = lGain;
    }
    return d;
}

// Takes ownership of the message and frees it on return. The first 12 payload bytes are dropped so
// that the rest lines up with the emulated unit's stored record: a length of 20 gives 8 bytes. A
// null message or one shorter than 12 gives an empty vector.
std::vector<uint8_t> vecRZ8CommandBody(CCommsMessage* p)
{
    std::unique_ptr<CCommsMessage> pc(p);
    if (!pc || pc->m_ulLength < 12)
        return {};
    return std::vector<uint8_t>(pc->pchGetPayload() + 12, pc->pchGetPayload() + pc->m_ulLength);
}

// Without text the command is a plain button press with the value 1; with text the module's bytes
// travel in strValue.
void vRZ8RunCommand(CCore& core, int32_t lDevice, int32_t lMethod, const std::string& strText = {})
{
    CParamValue v(ParamRef{lDevice, -1, 0, lMethod, 0, 0});
    v.ulValueType = strText.empty() ? PVT_ONOFF : PVT_TEXT;
    v.ulValue = 1;
    v.strValue = CXPString(strText);
    core.ulExecuteCommand(v, nullptr, nullptr, CExecuteFlags{.bSend = true, .bLinks = true, .bPeers = true});
}
} // namespace

TEST(RZ8ModuleCommandsEndToEnd, LibraryAndCustomModulesEndInTheUnit)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            SRZ8NetUnit cUnit;
            cUnit.aucMac = kRZ8ModuleCommandMac;
            cUnit.ulSeed = 29;
            CRZ8NetRig rig(0, cUnit);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            CRZ8AssignWindowStub cWindow;
            IRZ8UIServices* pcPrevious = pcSetRZ8UIServices(&cWindow);
            struct SRestore
            {
                IRZ8UIServices* p;
                // Runs on an early return from a failed ASSERT too. cRestore is declared after
                // cWindow and so destroyed before it, which keeps the global pointer from
                // outliving the stub.
                ~SRestore() { pcSetRZ8UIServices(p); }
            } cRestore{pcPrevious};
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            CRZ8Device* p = rig.pcWaitForDevice(6s);
            ASSERT_NE(p, nullptr) << "no RZ8 device came online";
            ASSERT_TRUE(rig.bWaitSettled(*p, 60s)) << "the settings read did not end";
            const int32_t id = p->m_ulDeviceId;

            // A module of the library with a password: loaded, export not allowed.
            cWindow.aAssignment = {2, 3, -1, -1, -1, -1};
            vRZ8RunCommand(*rig.m_pCore, id, 54,
                           strBuildRZ8ModuleFileBytes(
                               strBuildRZ8ModuleBlob(cRZ8CommandModule("Library 2-way", 2, -450, "pw"))));
            // Checked without waiting, because the window is answered inside the command call. It
            // is an ASSERT since the next lines index entry 0.
            ASSERT_EQ(cWindow.vecShown, (std::vector<std::string>{"Library 2-way"}));
            // The module was built with the password "pw", so it arrives locked; the custom module
            // below has an empty password and arrives unlocked.
            EXPECT_FALSE(cWindow.vecUnlocked[0]);
            EXPECT_FALSE(cWindow.vecFromFile[0]);

            // "Load Custom Module": a file whose extension differs in case is ignored; the
            // family's own file is loaded by its path.
            const std::filesystem::path cDir = std::filesystem::temp_directory_path();
            const std::string strStem = "rz8-module-command-" + std::to_string(::getpid());
            const std::filesystem::path cWrong = cDir / (strStem + ".qvlmod");
            // On a case-sensitive file system these are two files. They get the same blob, so only
            // the extension can explain a different outcome.
            const std::filesystem::path cRight = cDir / (strStem + ".QVLmod");
            const std::string strBlob = strBuildRZ8ModuleBlob(cRZ8CommandModule("Custom Sub", 1, -900, ""));
            ASSERT_TRUE(bWriteRZ8ModuleFile(cWrong.wstring(), strBlob));
            ASSERT_TRUE(bWriteRZ8ModuleFile(cRight.wstring(), strBlob));
            cWindow.aAssignment = {6, -1, -1, -1, -1, -1};
            // The file is queued before the command, which then gets it as the user's pick.
            rig.m_cPlatform.vQueueFileToOpen(cWrong.wstring());
            vRZ8RunCommand(*rig.m_pCore, id, 40);
            // Still the one entry of the library module: the wrong file never reached the window.
            EXPECT_EQ(cWindow.vecShown.size(), 1u);
            rig.m_cPlatform.vQueueFileToOpen(cRight.wstring());
            vRZ8RunCommand(*rig.m_pCore, id, 40);
            std::filesystem::remove(cWrong);
            std::filesystem::remove(cRight);
            ASSERT_EQ(cWindow.vecShown.size(), 2u);
            EXPECT_EQ(cWindow.vecShown[1], "Custom Sub");
            EXPECT_TRUE(cWindow.vecUnlocked[1]);
            EXPECT_TRUE(cWindow.vecFromFile[1]);
            ASSERT_TRUE(rig.bWaitSettled(*p)) << "the module's records were not all answered";

            // The slots are looked up by output instead of being assumed. Outputs 2 and 3 must
            // give the same slot, as they carry the two ways of one module.
            const int32_t lPair = p->nGetModuleOfChannel(2);
            const int32_t lOne = p->nGetModuleOfChannel(6);
            ASSERT_GE(lPair, 0);
            ASSERT_GE(lOne, 0);
            EXPECT_EQ(p->nGetModuleOfChannel(3), lPair);
            EXPECT_EQ(p->m_cCurrentModules[size_t(lPair)].m_strName, "Library 2-way");
            EXPECT_EQ(p->m_cCurrentModules[size_t(lOne)].m_strName, "Custom Sub");

            // The unit holds what the program holds, and the module's own words.
            const CRZ8DeviceState s = rig.cUnitState();
            const CRZ8EmulatedImage& img = s.cGetImage(0);
            // Goes through the unused slots as well, so a module stored in a wrong slot on the
            // unit would show up.
            for (uint32_t m = 0; m < RZ8_MODULE_SLOTS; ++m)
                EXPECT_EQ(img.m_avecModules[m], vecRZ8CommandBody(p->pcBuildModuleInfoMessage(m, 0)))
                    << "module slot " << m;
            const std::vector<uint8_t>& rec = img.m_avecModules[size_t(lPair)];
            ASSERT_EQ(rec.size(), CRZ8EmulatedImage::MODULE_FORM_SIZE);
            // The name starts at byte 80 and is read up to its first zero byte; the size check
            // above keeps that offset inside the record.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec.data()) + 80), "Library 2-way");
            EXPECT_EQ(rec[CRZ8EmulatedImage::MODULE_WAY_OUTPUTS], 2);
            EXPECT_EQ(rec[CRZ8EmulatedImage::MODULE_WAY_OUTPUTS + 1], 3);
            // Output records start at index 8 in m_avecChannels: output 2 is record 8 + 2 = 10,
            // and output 6 is 8 + 6 = 14.
            EXPECT_EQ(CRZ8EmulatedImage::lGet(img.m_avecChannels[10], CRZ8EmulatedImage::REC_GAIN), -450);
            EXPECT_EQ(CRZ8EmulatedImage::lGet(img.m_avecChannels[14], CRZ8EmulatedImage::REC_GAIN), -900);
        });
}
