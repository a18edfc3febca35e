/*
 * Commands go in at one end and are read back at the other: each is appended under m_cMutex to a
 * list of values and a parallel list of bSend flags, and vecExecuted returns copies of the values.
 * Executing a command does not touch the answer table, so a read yields only what vAnswer or
 * vAnswerText stored for that key. The link and group queries reply from public fields that a test
 * sets directly, while resends and updates are only counted.
 */
#pragma once
// A device of the family that keeps its own records of link groups and system groups: it records
// every change it is asked to execute and answers reads from a table the test fills, so that the
// groups' requests to member devices can be checked request by request.

#include "core/Core.h"
#include "core/GroupRecords.h"
#include "foundation/GUID.h"
#include "support/TestFamilyDevice.h"

#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

class CGroupTestDevice : public CTestFamilyDevice, public IGroupRecords
{
public:
    using Key = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>; // channel, obj, method, ex1, ex2

    CGroupTestDevice(CCore* pCore, int32_t lId, uint8_t ucLastMacByte)
        : CTestFamilyDevice(pCore, 600, lId, CXPString("Dev" + std::to_string(lId)), 8)
    {
        // Only the last byte varies, so devices in one test need different values for a lookup by
        // MAC to tell them apart.
        const uint8_t mac[6] = {0, 0x1c, 0x2d, 0, 0, ucLastMacByte};
        std::memcpy(m_ucMAC, mac, 6);
        m_bConnected = true;
    }

    uint32_t ulExecuteCommand(const CParamValue& cValue, CExecuteFlags cFlags) override
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        m_vecExecuted.push_back(cValue);
        // Pushed under the same lock as the value, so index i in both lists means the same
        // command.
        m_vecSendFlags.push_back(cFlags.bSend);
        return 0;
    }
    CParamValue cGetParameter(const ParamRef& r) override
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        CParamValue v(r);
        // The device id is left out of the key. A miss returns v as built from the reference.
        auto it = m_mapAnswers.find(Key{r.ulChIdx, r.ulObj, r.ulMthd, r.ulExData1, r.ulExData2});
        if (it != m_mapAnswers.end())
        {
            // Copied field by field so that v keeps the reference asked for; the stored answer was
            // built without one.
            v.ulValueType = it->second.ulValueType;
            v.ulValue = it->second.ulValue;
            v.lValue = it->second.lValue;
            v.strValue = it->second.strValue;
            v.llValue = it->second.llValue;
        }
        return v;
    }
    bool bIsLinkableParam(const ParamRef&) override { return true; }
    uint32_t ulGetNumInputs() override { return 8; }
    uint32_t ulGetNumInputSlots() override { return 8; }
    uint32_t ulGetMaxChannels() override { return 24; }
    // Outputs follow the 8 inputs, two channels to a module: 8 and 9 give module 0, 11 gives 1.
    int32_t nGetModuleOfChannel(int32_t lChannel) override { return (lChannel - 8) / 2; }
    uint32_t ulGetNumFreeBands(uint32_t) override { return 0; }
    bool bIsLinkGroupInSync(int32_t) override { return m_bInSync; }
    bool bIsSystemGroupInSync(int32_t) override { return m_bInSync; }

    // Answers.
    void vAnswer(Key k, uint32_t ulValue, int32_t lKind = PVT_INTEGER)
    {
        CParamValue v;
        v.ulValueType = lKind;
        v.ulValue = ulValue;
        // Lets a negative level pass through the unsigned parameter: -300 arrives as 4294966996
        // and is stored here as -300.
        v.lValue = static_cast<int32_t>(ulValue);
        m_mapAnswers[k] = v;
    }
    void vAnswerText(Key k, const std::string& s)
    {
        CParamValue v;
        v.ulValueType = PVT_TEXT;
        v.strValue = CXPString(s);
        m_mapAnswers[k] = v;
    }

    // IGroupRecords.
    IGroupRecords* pcGetGroupRecords() override { return this; }
    void vResendLinkGroup(const CGUID&, int32_t, int32_t) override { ++m_nLinkResends; }
    void vUpdateSystemGroup(const CGUID&, int32_t, int32_t) override { ++m_nGroupUpdates; }
    int32_t nFindSystemGroupById(const CGUID&) override { return m_lRecord; }
    const CFilterDynObj* pcGetModuleLinkInfo(int32_t, int32_t, int32_t) override { return nullptr; }
    uint32_t ulCountModuleChannelsInGroup(int32_t, int32_t) override { return m_ulBandsHeld; }
    // Shares m_bRoom with bHasRoomInLink, so a test sets both replies together.
    bool bIsSystemGroupEmpty(const CSystemGroup&) override { return m_bRoom; }
    bool bHasRoomInLink(const CLinkGroup&) override { return m_bRoom; }
    // Replies whether lBands fits, not with a count: with m_lBandRoom at 50, 50 is true and 51
    // false.
    bool ulGetModuleMemberCount(int32_t lBands, int32_t, int32_t) override { return lBands <= m_lBandRoom; }
    bool bModuleOutputsHaveFreeBands(int32_t) override { return m_bFreeBands; }
    const CGUID* pcGetModuleGuid(int32_t lModule) override
    {
        return lModule >= 0 && lModule < 4 ? &m_acModules[lModule] : nullptr;
    }

    std::vector<CParamValue> vecExecuted()
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        return m_vecExecuted;
    }
    // The executed requests whose reference has the method (and object when given).
    std::vector<CParamValue> vecExecuted(int32_t lMethod, int32_t lObj = 0x7fffffff)
    {
        std::vector<CParamValue> out;
        // The unfiltered overload takes m_cMutex itself; holding it here as well would lock a
        // non-recursive mutex twice.
        for (const CParamValue& v : vecExecuted())
            if (v.m_cParamRef.ulMthd == lMethod && (lObj == 0x7fffffff || v.m_cParamRef.ulObj == lObj))
                out.push_back(v);
        return out;
    }
    void vClearExecuted()
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        m_vecExecuted.clear();
        m_vecSendFlags.clear();
    }

    CGUID m_acModules[4] = {CGUID(), CGUID(), CGUID(), CGUID()};
    bool m_bInSync = true;
    bool m_bRoom = true;
    bool m_bFreeBands = true;
    int32_t m_lBandRoom = 50;
    uint32_t m_ulBandsHeld = 0;
    int32_t m_lRecord = 0;
    int m_nLinkResends = 0;
    int m_nGroupUpdates = 0;
    std::vector<bool> m_vecSendFlags;

private:
    std::mutex m_cMutex;
    std::vector<CParamValue> m_vecExecuted;
    std::map<Key, CParamValue> m_mapAnswers;
};
