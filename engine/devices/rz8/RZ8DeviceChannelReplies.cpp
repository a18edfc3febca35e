// Frames an RZ8 unit addresses to a channel (0-7 inputs, 8 + j output j) or to the module level
// (-2): acknowledgements of our channel and module messages, single values changed at the unit,
// whole-channel read-backs and an output's FIR data. A channel frame is checked against its layout
// and decoded whole by the family's decoder (RZ8ChannelFrameDecoder.h) before the core's lock is
// taken; here it is applied under that lock. A reported value never goes into the image directly:
// it is executed through the core with sending off, so links, panels and the modified mark follow as
// for a user's change. A frame's values are tried on a copy of the channel first: a frame that would
// leave an object out of range is refused whole (a read-back's values are pulled into range instead).

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "core/ReportedValueCheck.h"
#include "devices/common/MatchedRequestKeep.h"
#include "devices/common/ReportedValueBatch.h"
#include "devices/rz8/RZ8Panel.h"
#include "model/ByteReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace
{
// Layouts of the FIR and module frames (payload bytes).
constexpr uint32_t RZ8_FIR_BLOCK_TAPS = 256;
constexpr uint32_t RZ8_FIR_BLOCKS = 4;
constexpr uint32_t RZ8_MODULE_GAIN_SIZE = 9;
constexpr uint32_t RZ8_MODULE_DELAY_SIZE = 8;

constexpr int32_t RZ8_OBJ_GAIN = 0;
constexpr int32_t RZ8_OBJ_SOURCE_GAIN = 1;
constexpr int32_t RZ8_OBJ_DELAY = 2;
constexpr int32_t RZ8_OBJ_FILTER = 3;
constexpr int32_t RZ8_OBJ_COMPRESSOR = 5;
constexpr int32_t RZ8_OBJ_DYN_EQ = 6;
constexpr int32_t RZ8_OBJ_DB_LIMITER = 16;
constexpr int32_t RZ8_OBJ_SOURCE_SELECT = 17;
constexpr int32_t RZ8_OBJ_FIR = 18;
constexpr int32_t RZ8_FIR_BLOCK = 2;

// The filter at a PEQ band number of one channel record, by the numbering of the parameter
// references: input bands by band index among the channel's own bands, the input filter after them;
// output bands by owner and band index, high-pass and low-pass after the own bands or at 50 and 51.
CFilterObj* pcFindReportedFilter(std::array<CFilterDynObj, RZ8_PEQ_BANDS>& acBands, CFilterObj& cHighPass,
                                 CFilterObj* pcLowPass, int32_t lNumber, int32_t lOwner)
{
    if (lNumber < 0)
        return nullptr;
    int32_t lOwn = 0;
    int32_t lUsed = 0;
    for (const CFilterDynObj& b : acBands)
    {
        lOwn += b.m_lGroupId == FILTER_GROUP_CHANNEL ? 1 : 0;
        lUsed += b.bIsFree() ? 0 : 1;
    }
    auto pcBand = [&](int32_t lGroup) -> CFilterObj*
    {
        for (CFilterDynObj& b : acBands)
            if (b.m_lGroupId == lGroup && b.m_ucBandIndex == lNumber)
                return &b;
        return nullptr;
    };
    if (!pcLowPass)
    {
        if (lNumber < lOwn)
            return pcBand(FILTER_GROUP_CHANNEL);
        return lNumber == lOwn ? &cHighPass : nullptr;
    }
    const bool bOwnBands = lOwner == FILTER_GROUP_CHANNEL || lOwner == FILTER_GROUP_FREE;
    if (!bOwnBands && lNumber < lUsed)
        return pcBand(lOwner);
    if (bOwnBands && lNumber < lOwn)
        return pcBand(FILTER_GROUP_CHANNEL);
    if (lNumber == lOwn || lNumber == int32_t(RZ8_HIGH_PASS_BAND))
        return &cHighPass;
    if (lNumber == lOwn + 1 || lNumber == int32_t(RZ8_LOW_PASS_BAND))
        return pcLowPass;
    return nullptr;
}

template <size_t N, class T> T* pcRZ8At(std::array<T, N>& a, int32_t lIndex)
{
    return lIndex >= 0 && static_cast<size_t>(lIndex) < N ? &a[static_cast<size_t>(lIndex)] : nullptr;
}

CProcObj* pcResolveInputObject(CRZ8InputChannel& c, const ParamRef& r)
{
    switch (r.ulObj)
    {
    case RZ8_OBJ_GAIN:
        return &c.m_cGain;
    case RZ8_OBJ_SOURCE_GAIN:
        return pcRZ8At(c.m_acSourceGains, r.ulExData2);
    case RZ8_OBJ_DELAY:
        return &c.m_cDelay;
    case RZ8_OBJ_FILTER:
        return pcFindReportedFilter(c.m_acBands, c.m_cHighPass, nullptr, r.ulExData1, r.ulExData2);
    case RZ8_OBJ_COMPRESSOR:
        return &c.m_cCompressor;
    case RZ8_OBJ_DYN_EQ:
        return pcRZ8At(c.m_acDynEQ, r.ulExData1);
    case RZ8_OBJ_SOURCE_SELECT:
        return pcRZ8At(c.m_acSourceSelects, r.ulExData1);
    default:
        return nullptr;
    }
}

CProcObj* pcResolveOutputObject(CRZ8OutputChannel& c, const ParamRef& r)
{
    switch (r.ulObj)
    {
    case RZ8_OBJ_GAIN:
        return &c.m_cGain;
    case RZ8_OBJ_SOURCE_GAIN:
        return pcRZ8At(c.m_acSourceGains, r.ulExData2);
    case RZ8_OBJ_DELAY:
        return &c.m_cDelay;
    case RZ8_OBJ_FILTER:
        return pcFindReportedFilter(c.m_acBands, c.m_cHighPass, &c.m_cLowPass, r.ulExData1, r.ulExData2);
    case RZ8_OBJ_DB_LIMITER:
        return &c.m_cLimiter;
    case RZ8_OBJ_SOURCE_SELECT:
        return pcRZ8At(c.m_acSourceSelects, r.ulExData1);
    default:
        return nullptr;
    }
}

// Objects whose range the settings checks hold; source selections are not among them.
bool bIsRangeChecked(int32_t lObject)
{
    return lObject != RZ8_OBJ_SOURCE_SELECT;
}

// The device's parameter query answers a channel value with what the object the value addresses
// answers (CRZ8Device::cGetChannelParameter), but for a filter (found by the query's own numbering), a
// gain's module level and a source asked for as a text.
bool bIsQueryAnsweredByObject(const ParamRef& r)
{
    switch (r.ulObj)
    {
    case RZ8_OBJ_GAIN:
        return r.ulMthd != 7;
    case RZ8_OBJ_SOURCE_GAIN:
    case RZ8_OBJ_DELAY:
    case RZ8_OBJ_COMPRESSOR:
    case RZ8_OBJ_DYN_EQ:
    case RZ8_OBJ_DB_LIMITER:
        return true;
    case RZ8_OBJ_SOURCE_SELECT:
        return r.ulExData2 != RZ8_SOURCE_AS_TEXT;
    default:
        return false;
    }
}

void vClampReportedObject(CProcObj& cObject)
{
    if (auto* p = dynamic_cast<CFilterObj*>(&cObject))
        p->vClampToRange();
    else if (auto* p = dynamic_cast<CDEQObj*>(&cObject))
        p->vClampToRange();
    else if (auto* p = dynamic_cast<CCompressorObj*>(&cObject))
        p->vClampToRange();
    else if (auto* p = dynamic_cast<CDelayObj*>(&cObject))
        p->vClampToRange();
}

} // namespace

// ---- Applying reported values ------------------------------------------------------------------

CProcObj* CRZ8Device::pcResolveReportedObject(CRZ8ChannelSet& cSet, const ParamRef& cRef)
{
    const int32_t c = cRef.ulChIdx;
    if (c >= 0 && c < int32_t(RZ8_NUM_INPUTS))
        return pcResolveInputObject(cSet.m_acInputs[size_t(c)], cRef);
    if (c >= int32_t(RZ8_NUM_INPUTS) && c < int32_t(RZ8_NUM_CHANNELS))
        return pcResolveOutputObject(cSet.m_acOutputs[size_t(c) - RZ8_NUM_INPUTS], cRef);
    return nullptr;
}

bool CRZ8Device::bCheckReportedChannelValues(int32_t lChannel, std::vector<CParamValue>& vecValues,
                                             bool bClamp, const ChannelPrepareFn& fnPrepare)
{
    if (lChannel < 0 || lChannel >= int32_t(RZ8_NUM_CHANNELS))
        return true; // device-level values: checked where they are decoded
    // A copy of the channel's record alone (a whole set is a hundred kilobytes), made by copy
    // construction so that its objects keep the original's threshold offsets and limits.
    const bool bInput = lChannel < int32_t(RZ8_NUM_INPUTS);
    std::unique_ptr<CRZ8InputChannel> pcInput;
    std::unique_ptr<CRZ8OutputChannel> pcOutput;
    if (bInput)
        pcInput = std::make_unique<CRZ8InputChannel>(m_cCurrentChannels.m_acInputs[size_t(lChannel)]);
    else
        pcOutput = std::make_unique<CRZ8OutputChannel>(
            m_cCurrentChannels.m_acOutputs[size_t(lChannel) - RZ8_NUM_INPUTS]);
    if (fnPrepare)
        fnPrepare(bInput ? pcInput->m_acBands : pcOutput->m_acBands);
    auto fnResolve = [&](const ParamRef& r) -> CProcObj*
    { return bInput ? pcResolveInputObject(*pcInput, r) : pcResolveOutputObject(*pcOutput, r); };

    std::vector<CProcObj*> vecTouched;
    for (const CParamValue& v : vecValues)
    {
        if (v.m_cParamRef.ulChIdx != lChannel)
            continue;
        CProcObj* pcObject = fnResolve(v.m_cParamRef);
        if (!pcObject)
            continue; // addresses nothing of the channel: the command handler ignores it too
        CParamValue cTry = v;
        cTry.m_cParamRef.ulDeviceId = 0;
        pcObject->pcSetParameter(cTry, false);
        if (bIsRangeChecked(v.m_cParamRef.ulObj) &&
            std::find(vecTouched.begin(), vecTouched.end(), pcObject) == vecTouched.end())
            vecTouched.push_back(pcObject);
    }
    std::set<CProcObj*> setClamped;
    for (CProcObj* pcObject : vecTouched)
    {
        if (pcObject->bIsValid())
            continue;
        if (!bClamp)
            return false;
        vClampReportedObject(*pcObject);
        if (!pcObject->bIsValid())
            return false; // nothing any object can hold: refused as reported
        setClamped.insert(pcObject);
        std::printf("RZ8 channel %d read-back: a value out of range was pulled into it\n", lChannel);
    }
    if (setClamped.empty())
        return true;
    // The clamped objects' values replace what the unit reported for them.
    for (CParamValue& v : vecValues)
    {
        if (v.m_cParamRef.ulChIdx != lChannel)
            continue;
        CProcObj* pcObject = fnResolve(v.m_cParamRef);
        if (!pcObject || !setClamped.count(pcObject))
            continue;
        ParamRef r = v.m_cParamRef;
        r.ulDeviceId = 0;
        const CParamValue cClamped = pcObject->cGetParameter(r);
        if (v.ulValueType == PVT_LEVEL)
            v.lValue = cClamped.lValue;
        else
            v.ulValue = cClamped.ulValue;
    }
    return true;
}

void CRZ8Device::vExecuteReportedValue(const CParamValue& cValue, CExecuteFlags cFlags)
{
    cFlags.bSend = false; // the unit has the value already
    if (CCore* pcCore = pcGetCore())
    {
        std::vector<CXPRect> vecRects;
        pcCore->ulExecuteReportedValue(*this, cValue, &vecRects, cFlags);
    }
}

size_t CRZ8Device::nDropHeldChannelValues(int32_t lChannel, CReportedValueBatch& cBatch)
{
    // A value the model holds already would change nothing, and nearly every value of a unit's
    // read-back is one (a saved system taken online, a unit read again after a lost link): such values
    // are left out before the channel is copied to try the rest. A value of an object out of range is
    // not left out, so that the check pulls the object into range as before.
    // The values of one object come one after another, and nothing changes while the run is looked at:
    // the object is found and checked once for all of them.
    const ParamRef* pcObjectRef = nullptr;
    const CProcObj* pcObject = nullptr;
    bool bObjectInRange = false;
    return cBatch.nDropHeldRun(
        [&](const CParamValue& v, const CExecuteFlags& f)
        {
            const ParamRef& r = v.m_cParamRef;
            if (!pcObjectRef || pcObjectRef->ulDeviceId != r.ulDeviceId ||
                pcObjectRef->ulChIdx != r.ulChIdx || pcObjectRef->ulObj != r.ulObj ||
                pcObjectRef->ulExData1 != r.ulExData1 || pcObjectRef->ulExData2 != r.ulExData2)
            {
                pcObject = r.ulChIdx == lChannel ? pcResolveReportedObject(m_cCurrentChannels, r) : nullptr;
                bObjectInRange = pcObject && (!bIsRangeChecked(r.ulObj) || pcObject->bIsValid());
                pcObjectRef = &r;
            }
            if (!bObjectInRange)
                return false;
            // The current value read where the query would read it, without the query's way there.
            if (bIsQueryAnsweredByObject(r))
                return bIsReportedValueCurrent(*this, v, f, pcObject->cGetParameter(r));
            return bIsReportedValueCurrent(*this, v, f);
        });
}

bool CRZ8Device::bApplyReportedChannelValues(int32_t lChannel, CReportedValueBatch& cBatch, bool bReadBack,
                                             const ChannelPrepareFn& fnPrepare)
{
    // (A preparation of the bands changes them whatever the values: then every value goes the whole way.)
    if (!fnPrepare)
        nDropHeldChannelValues(lChannel, cBatch);
    if (cBatch.bEmpty() && !fnPrepare)
        return true;
    if (!bCheckReportedChannelValues(lChannel, cBatch.vecGetValues(), bReadBack, fnPrepare))
    {
        std::printf("RZ8 channel %d report refused: values out of range\n", lChannel);
        return false;
    }
    if (fnPrepare)
        fnPrepare(lChannel < int32_t(RZ8_NUM_INPUTS)
                      ? m_cCurrentChannels.m_acInputs[size_t(lChannel)].m_acBands
                      : m_cCurrentChannels.m_acOutputs[size_t(lChannel) - RZ8_NUM_INPUTS].m_acBands);
    if (bReadBack)
        m_bApplyingDeviceValues = true;
    cBatch.bApplyIfValidWithFlags({}, [&](const CParamValue& v, CExecuteFlags f)
                                  { vExecuteReportedValue(v, f); });
    if (bReadBack)
        m_bApplyingDeviceValues = false;
    return true;
}

// ---- Channel frames ----------------------------------------------------------------------------

std::shared_ptr<const CChannelFrameDecoder> CRZ8Device::pcMakeChannelFrameDecoder()
{
    return std::make_shared<const CRZ8ChannelFrameDecoder>(m_ulDeviceId, ulGetNumOutputs(),
                                                           ulGetMaxChannels());
}

bool CRZ8Device::bApplyPreparedChannelFrame(CPreparedChannelFrame& cFrame)
{
    // Only this family's decoder prepares this device's frames.
    auto* pcFrame = dynamic_cast<CRZ8ChannelFrameDecoder::CFrame*>(&cFrame);
    return pcFrame && bApplyDecodedFrame(*pcFrame);
}

bool CRZ8Device::bApplyDecodedFrame(CRZ8ChannelFrameDecoder::CFrame& cFrame)
{
    // The decoder's lines, written out together once the frame is decoded (unless written already).
    cFrame.vWriteLines();
    const int32_t lChannel = cFrame.m_lChannel;
    if (cFrame.m_lFIRMethod == CRZ8ChannelFrameDecoder::FIR_BLOCK)
        return bHandleFIRBlock(lChannel, uint32_t(cFrame.m_vecFIR.size()), cFrame.m_vecFIR.data());
    if (cFrame.m_lFIRMethod == CRZ8ChannelFrameDecoder::FIR_INFO)
        return bHandleFIRInfo(lChannel, uint32_t(cFrame.m_vecFIR.size()), cFrame.m_vecFIR.data());
    // A read-back still answers the request when its values are refused, as a refused section does.
    if (cFrame.m_bApply)
        bApplyReportedChannelValues(lChannel, cFrame.m_cBatch, cFrame.m_bReadBack, {});
    // A single value the unit reports as changed on its side is no answer to a change of ours with its
    // header waiting for the acknowledgement.
    if (cFrame.m_bApply && !cFrame.m_bReply)
        bKeepRequestPastUnitReport(*this);
    return cFrame.m_bReply;
}

// ---- FIR data ----------------------------------------------------------------------------------

bool CRZ8Device::bHandleFIRBlock(int32_t lChannel, uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < CRZ8ChannelFrameDecoder::FIR_BLOCK_SIZE)
        return false;
    CByteReader r(p, ulLength);
    const int32_t lImage = r.lInt32();
    const int32_t lBlock = r.lInt32();
    // Only images 0-64 and blocks 0-3 exist; anything else is answered and stored nowhere, and still
    // counts as the block it answers: a load whose total holds the block must end.
    CRZ8ChannelSet* pcSet =
        lImage < 0 || lImage > int32_t(RZ8_PRESET_SLOTS) || lBlock < 0 || lBlock >= int32_t(RZ8_FIR_BLOCKS)
            ? nullptr
            : pcGetChannelSet(uint32_t(lImage));
    if (!pcSet)
    {
        std::printf("RZ8 FIR block refused: settings %d, block %d\n", lImage, lBlock);
        vIncrementLoadProgress();
        return true;
    }
    CRZ8OutputFIRObj& cFIR = pcSet->m_acOutputs[size_t(lChannel) - RZ8_NUM_INPUTS].m_cFIR;
    // The coefficients travel as their 4-byte words unchanged.
    std::memcpy(&cFIR.m_afCoefficients[RZ8_FIR_BLOCK_TAPS * uint32_t(lBlock)], p + 8, RZ8_FIR_BLOCK_TAPS * 4);
    if (IRZ8Panel* pcPanel = lImage == 0 ? pcGetPanel() : nullptr)
        pcPanel->vRecalcFIRCurve(uint32_t(lChannel));
    vIncrementLoadProgress();
    return true;
}

bool CRZ8Device::bHandleFIRInfo(int32_t lChannel, uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < CRZ8ChannelFrameDecoder::FIR_INFO_SIZE)
        return false;
    CByteReader r(p, ulLength);
    if (r.lInt32() != 0)
        return true; // only the current settings' description is kept
    CRZ8OutputFIRObj& cFIR = m_cCurrentChannels.m_acOutputs[size_t(lChannel) - RZ8_NUM_INPUTS].m_cFIR;
    char achName[CRZ8OutputFIRObj::NAME_FIELD + 1] = {};
    r.vBytes(achName, CRZ8OutputFIRObj::NAME_FIELD);
    const int32_t lSampleRate = r.lInt32();
    const int32_t lTaps = r.lInt32();
    const uint32_t ulFlags = r.ulUInt32();
    cFIR.m_strName = CXPString(std::string(achName, strnlen(achName, CRZ8OutputFIRObj::NAME_FIELD)));
    cFIR.m_ulSampleRate = static_cast<uint32_t>(lSampleRate);
    cFIR.m_lTaps = std::clamp(lTaps, 0, int32_t(CRZ8OutputFIRObj::TAPS));
    cFIR.m_ulFlags = ulFlags;
    if (ulFlags & CRZ8OutputFIRObj::FLAG_COEFFICIENTS)
    {
        for (int32_t j = 0; j < int32_t(RZ8_FIR_BLOCKS); ++j)
        {
            uint8_t achPayload[8] = {};
            achPayload[4] = static_cast<uint8_t>(j);
            auto* pRequest = new CCommsMessage();
            pRequest->vSetMessage(lChannel, RZ8_OBJ_FIR, RZ8_FIR_BLOCK, sizeof achPayload, achPayload, true);
            pRequest->m_ulTimeout = 30;
            // Four requests that differ only in their block word: none may replace another.
            pRequest->m_bNoRepeatCheck = true;
            // Each block's reply counts for a load that is running, so the load's total grows.
            vQueueLoadRequest(pRequest);
        }
    }
    else if (ulFlags == 0)
        cFIR.vSetDefaults();
    return true;
}

// ---- Module frames -----------------------------------------------------------------------------

bool CRZ8Device::vHandleModuleMessage(CCommsMessage* pMessage, uint32_t ulLength)
{
    if (!pMessage)
        return false;
    const uint8_t* p = pMessage->pchGetPayload();
    const uint32_t ulHeld =
        pMessage->m_ulSize >= COMMS_HEADER_SIZE ? pMessage->m_ulSize - COMMS_HEADER_SIZE : 0;
    if (!p)
        ulLength = 0;
    ulLength = std::min(ulLength, ulHeld);
    const int32_t lObject = pMessage->m_lObject;
    CByteReader r(p, ulLength);
    if (ulLength == 4 && CByteReader(p, ulLength).lInt32() == DEVICE_ACK_VALUE)
    {
        std::printf("RZ8 Module Message Ack, Object %d\n", lObject);
        return true;
    }
    const int32_t lModuleChannel = -2;
    if (lObject == RZ8_OBJ_DELAY)
    {
        if (ulLength < RZ8_MODULE_DELAY_SIZE)
            return false;
        const int32_t lSlot = r.lInt32();
        const int32_t lDelay = r.lInt32();
        if (lSlot < 0 || lSlot >= int32_t(RZ8_MODULE_SLOTS) || lDelay < 0 || uint32_t(lDelay) > RZ8_MAX_DELAY)
            return false;
        CParamValue v(ParamRef{m_ulDeviceId, lModuleChannel, RZ8_OBJ_DELAY, 0, lSlot, 0});
        v.ulValueType = PVT_DELAY;
        v.ulValue = uint32_t(lDelay);
        vExecuteReportedValue(v, EXECUTE_DEVICE_REPORT);
        // The module's delay as the unit reports it: taken, but no answer to a change of ours with its
        // header waiting for the acknowledgement.
        bKeepRequestPastUnitReport(*this);
        return true;
    }
    if (lObject == RZ8_OBJ_GAIN)
    {
        if (ulLength < RZ8_MODULE_GAIN_SIZE)
            return false;
        const int32_t lSlot = r.lInt32();
        const int32_t lGain = r.lInt32();
        const uint8_t ucFlags = r.ucUInt8();
        if (!CRZ8ChannelFrameDecoder::bGainInRange(lGain) || lSlot < 0 || lSlot >= int32_t(RZ8_MODULE_SLOTS))
            return false;
        CReportedValueBatch cBatch;
        cBatch.vAdd(ParamRef{m_ulDeviceId, lModuleChannel, RZ8_OBJ_GAIN, 0, lSlot, 0}, PVT_LEVEL, lGain);
        cBatch.vAdd(ParamRef{m_ulDeviceId, lModuleChannel, RZ8_OBJ_GAIN, 1, lSlot, 0}, PVT_ONOFF,
                    ucFlags & 0x01);
        cBatch.vAdd(ParamRef{m_ulDeviceId, lModuleChannel, RZ8_OBJ_GAIN, 2, lSlot, 0}, PVT_ONOFF,
                    (ucFlags >> 1) & 0x01);
        cBatch.bApplyIfValidWithFlags({}, [&](const CParamValue& v, CExecuteFlags f)
                                      { vExecuteReportedValue(v, f); });
        bKeepRequestPastUnitReport(*this);
        return true;
    }
    return false;
}

// ---- Link groups -------------------------------------------------------------------------------

bool CRZ8Device::bIsLinkableParam(const ParamRef& cRef)
{
    switch (cRef.ulChIdx)
    {
    case -1:
        return cRef.ulMthd == 1003 || cRef.ulMthd == 1004;
    case -2:
        return cRef.ulObj == RZ8_OBJ_GAIN || cRef.ulObj == RZ8_OBJ_DELAY;
    default:
        if (cRef.ulMthd == 1005 || cRef.ulMthd == 1006)
            return true;
        switch (cRef.ulObj)
        {
        case RZ8_OBJ_GAIN:
        case RZ8_OBJ_DELAY:
        case RZ8_OBJ_FILTER:
        case RZ8_OBJ_COMPRESSOR:
        case RZ8_OBJ_DYN_EQ:
        case RZ8_OBJ_DB_LIMITER:
            return true;
        default:
            return false;
        }
    }
}
