#pragma once
// An RZ8 device that records what its reply handlers apply and queue instead of executing it
// through a core, for tests of the channel, module and read-back replies against frames written
// out by hand from their tables.

#include "devices/rz8/RZ8Device.h"

#include "../../model/ModelTestUtil.h"

#include <memory>
#include <vector>

class CRZ8ReplyProbe : public CRZ8Device
{
public:
    struct Applied
    {
        CParamValue cValue;
        CExecuteFlags cFlags;
        bool bUpdatingFromDevice = false;
    };

    explicit CRZ8ReplyProbe(int32_t lModel = 600, int32_t lDeviceId = 5)
        : CRZ8Device(nullptr, lModel, lDeviceId, CXPString("Probe"))
    {
        // Inside a settings read that never completes, so that every reply the handlers count shows.
        m_bBulkLoad = true;
        m_ulLoadExpected = 100000;
    }

    void vExecuteReportedValue(const CParamValue& cValue, CExecuteFlags cFlags) override
    {
        m_vecApplied.push_back({cValue, cFlags, m_bApplyingDeviceValues.load()});
    }
    void vAddCommsMessage(CCommsMessage* pMessage) override { m_vecQueued.emplace_back(pMessage); }

    // A received frame as the link hands it over.
    static std::unique_ptr<CCommsMessage> pcFrame(int32_t lChannel, int32_t lObject, int32_t lMethod,
                                                  const Bytes& payload)
    {
        auto pc = std::make_unique<CCommsMessage>();
        pc->vSetMessage(lChannel, lObject, lMethod, uint32_t(payload.size()), payload.data(), false);
        return pc;
    }
    bool bChannel(int32_t lChannel, int32_t lObject, int32_t lMethod, const Bytes& payload)
    {
        auto pc = pcFrame(lChannel, lObject, lMethod, payload);
        return bHandleChannelMessage(pc.get(), uint32_t(payload.size()));
    }
    bool bModule(int32_t lObject, const Bytes& payload)
    {
        auto pc = pcFrame(-2, lObject, 0, payload);
        return vHandleModuleMessage(pc.get(), uint32_t(payload.size()));
    }
    bool bDevice(int32_t lMethod, const Bytes& payload)
    {
        return bHandleReadBackReply(lMethod, uint32_t(payload.size()), payload.data());
    }

    // The applied values whose reference is (channel, object, method, extra 1, extra 2).
    std::vector<Applied> vecFind(int32_t lChannel, int32_t lObject, int32_t lMethod, int32_t lExData1 = 0,
                                 int32_t lExData2 = 0) const
    {
        std::vector<Applied> vec;
        for (const Applied& a : m_vecApplied)
        {
            const ParamRef& r = a.cValue.m_cParamRef;
            if (r.ulChIdx == lChannel && r.ulObj == lObject && r.ulMthd == lMethod &&
                r.ulExData1 == lExData1 && r.ulExData2 == lExData2)
                vec.push_back(a);
        }
        return vec;
    }

    std::vector<Applied> m_vecApplied;
    std::vector<std::unique_ptr<CCommsMessage>> m_vecQueued;
};

// An RZ8 device whose reported channel values go into the objects they address in the current
// settings, as the command handler stores them (without a core, links or messages).
class CRZ8ApplyProbe : public CRZ8ReplyProbe
{
public:
    using CRZ8ReplyProbe::CRZ8ReplyProbe;
    void vExecuteReportedValue(const CParamValue& cValue, CExecuteFlags cFlags) override
    {
        CRZ8ReplyProbe::vExecuteReportedValue(cValue, cFlags);
        if (CProcObj* pcObject = pcResolveReportedObject(m_cCurrentChannels, cValue.m_cParamRef))
            pcObject->pcSetParameter(cValue, false);
    }
};
