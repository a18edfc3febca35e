// A device command that asks the user goes on with its device after the window. While the window
// is open the user may delete the device (side bar or system view) or undo its adding, and anything
// may clear the undo steps that would keep it: the device must outlive the command, and a deletion
// asked meanwhile happens once the command has ended. AddressSanitizer reports any use of a freed
// device; the ThreadSanitizer build runs this too.

#include "core/Core.h"
#include "support/HeldWindow.h"
#include "core/Device.h"
#include "devices/k37/K37Device.h"
#include "devices/rz8/RZ8Device.h"
#include "model/ModelObjectFactory.h"
#include "support/HeadlessPlatformServices.h"
#include "support/ScopedDeviceFamily.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{

// Holds the first question asked after vArm until vRelease, as a user who has not answered yet.
class CHeldQuestions : public CHeadlessPlatformServices
{
public:
    void vArm() { m_cWindow.vArm(); }
    bool bWaitOpen() { return m_cWindow.bWaitOpen(); }
    void vRelease() { m_cWindow.vRelease(); }
    int32_t nShowAlert(const std::string& title, const std::string& text,
                       const std::vector<std::string>& buttons) override
    {
        m_cWindow.vEnter();
        return CHeadlessPlatformServices::nShowAlert(title, text, buttons); // the first button
    }

private:
    CHeldWindow m_cWindow;
};

class AskingDeviceDeletion : public ::testing::Test
{
protected:
    AskingDeviceDeletion()
        : m_pcPreviousObjects(pcSetCoreObjectFactory(&m_cObjects)),
          m_cK37(DEVICE_FAMILY_K37, &pcCreateK37Device), m_cRZ8(DEVICE_FAMILY_RZ8, &pcCreateRZ8Device),
          m_pcCore(std::make_unique<CCore>())
    {
    }
    ~AskingDeviceDeletion() override
    {
        m_cPlatform.vRelease();
        m_pcCore.reset();
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }
    // What the main thread's event loop does with the calls posted to it.
    void vRunPostedCalls()
    {
        const auto vecCalls = m_cPlatform.vecMessages(UIMSG_MAIN_THREAD_CALL);
        for (const CRecordedUIMessage& m : vecCalls)
            (*reinterpret_cast<std::function<void()>*>(static_cast<uintptr_t>(m.ullData2)))();
    }
    bool bInSystem(const CDevice* pDevice) const
    {
        return std::find(m_pcCore->m_vecDevices.begin(), m_pcCore->m_vecDevices.end(), pDevice) !=
               m_pcCore->m_vecDevices.end();
    }

    CHeldQuestions m_cPlatform;
    CModelObjectFactory m_cObjects;
    ICoreObjectFactory* m_pcPreviousObjects;
    CScopedDeviceFamily m_cK37;
    CScopedDeviceFamily m_cRZ8;
    std::unique_ptr<CCore> m_pcCore;
};

} // namespace

TEST_F(AskingDeviceDeletion, TheDeviceOutlivesItsQuestionAndADeletionMeanwhileHappensAfter)
{
    const struct
    {
        const char* pchName;
        int32_t lModel;
        int32_t lMethod;
        int32_t lExData1;
        std::function<void(CDevice&)> fnSetUp;
    } commands[] = {
        {"RZ8 reset the current settings", 600, 27, 0, [](CDevice&) {}},
        {"RZ8 delete the preset", 600, 16, 0,
         [](CDevice& d)
         {
             auto& r = dynamic_cast<CRZ8Device&>(d);
             r.m_ulActivePreset = 2;
             r.m_ucPresetInUse[2] = 1;
         }},
        {"RZ8 reset the PEQ of a channel", 600, 1005, 3, [](CDevice&) {}},
        {"K37 reset the current settings", 201, 25, 0, [](CDevice&) {}},
        {"K37 reset the PEQ", 201, 34, 4, [](CDevice&) {}},
        {"K37 change the sample rate", 201, 19, 0, [](CDevice&) {}},
    };
    // What the user does while the question is open. Either way the undo steps are cleared after,
    // as a command of another device may do, which frees whatever device a step held.
    const struct
    {
        const char* pchName;
        bool bUndoAdding; // else deleted from the side bar
    } deletions[] = {
        {"deleted", false},
        {"its adding undone", true},
    };
    for (const auto& command : commands)
        for (const auto& deletion : deletions)
        {
            SCOPED_TRACE(std::string(command.pchName) + ", " + deletion.pchName);
            m_cPlatform.vClearMessages();
            m_pcCore->vClearUndoRedo();
            CDevice* pDevice =
                m_pcCore->pcCreateDeviceOfModel(command.lModel, 0, std::string(), std::string());
            ASSERT_NE(pDevice, nullptr);
            m_pcCore->vAddDevice(pDevice, 0, deletion.bUndoAdding);
            command.fnSetUp(*pDevice);
            const int32_t lId = pDevice->m_ulDeviceId;

            m_cPlatform.vArm();
            std::thread cMain(
                [&]
                {
                    CParamValue v(ParamRef{lId, -1, 0, command.lMethod, command.lExData1, 0});
                    v.ulValueType = PVT_ONOFF;
                    v.ulValue = 1;
                    std::vector<CXPRect> vecRects;
                    m_pcCore->ulExecuteCommand(v, &vecRects, nullptr, EXECUTE_USER_CHANGE);
                });
            const bool bOpened = m_cPlatform.bWaitOpen();
            EXPECT_TRUE(bOpened) << "no question was asked";
            if (bOpened)
            {
                std::lock_guard<std::recursive_mutex> lock(m_pcCore->m_cMutex);
                if (deletion.bUndoAdding)
                {
                    m_pcCore->vUndo(1);
                    EXPECT_EQ(m_pcCore->m_vecUndo.size(), 1u) << "the undo step went meanwhile";
                }
                else
                {
                    m_pcCore->vDeleteDevice(lId, true);
                }
                EXPECT_TRUE(bInSystem(pDevice)) << "taken out while its question was open";
                m_pcCore->vClearUndoRedo();
            }
            m_cPlatform.vRelease();
            cMain.join();

            // The command has ended: a deletion asked meanwhile follows from the event loop, with an
            // undo step that brings the device back; an undone adding was refused.
            vRunPostedCalls();
            if (deletion.bUndoAdding)
            {
                EXPECT_TRUE(bInSystem(pDevice));
            }
            else
            {
                EXPECT_FALSE(bInSystem(pDevice)) << "still shown after its question";
                ASSERT_EQ(m_pcCore->m_vecUndo.size(), 1u);
                m_pcCore->vUndo(1);
                EXPECT_TRUE(bInSystem(pDevice));
            }
        }
}
