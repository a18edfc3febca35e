// Frames an RZ8 unit addresses to a channel (0-7 inputs, 8 + j output j) or to the module level
// (-2): acknowledgements of our channel and module messages, single values changed at the unit,
// whole-channel read-backs and an output's FIR data. A reported value never goes into the image
// directly: it is executed through the core with sending off, so links, panels and the modified mark
// follow as for a user's change. A frame is checked against its layout before anything is read,
// decoded whole, and its values are tried on a copy of the channel first: a frame that would leave
// an object out of range is refused whole (a read-back's values are pulled into range instead).

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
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
// Layouts of the channel frames (payload bytes).
constexpr uint32_t RZ8_INPUT_READBACK_SIZE = 1180;
constexpr uint32_t RZ8_OUTPUT_READBACK_SIZE = 1136;
constexpr uint32_t RZ8_GAIN_REPORT_SIZE = 5;
constexpr uint32_t RZ8_DELAY_REPORT_SIZE = 4;
constexpr uint32_t RZ8_INPUT_BAND_REPORT_SIZE = 21;
constexpr uint32_t RZ8_OUTPUT_BAND_REPORT_SIZE = 22;
constexpr uint32_t RZ8_PASS_REPORT_SIZE = 13;
constexpr uint32_t RZ8_LIMITER_REPORT_SIZE = 24;
constexpr uint32_t RZ8_FIR_INFO_SIZE = 80;
constexpr uint32_t RZ8_FIR_BLOCK_SIZE = 1032;
constexpr uint32_t RZ8_FIR_BLOCK_TAPS = 256;
constexpr uint32_t RZ8_FIR_BLOCKS = 4;
constexpr uint32_t RZ8_MODULE_GAIN_SIZE = 9;
constexpr uint32_t RZ8_MODULE_DELAY_SIZE = 8;

constexpr int32_t RZ8_OBJ_READBACK = -1;
constexpr int32_t RZ8_METHOD_READBACK = 104;
constexpr int32_t RZ8_OBJ_GAIN = 0;
constexpr int32_t RZ8_OBJ_SOURCE_GAIN = 1;
constexpr int32_t RZ8_OBJ_DELAY = 2;
constexpr int32_t RZ8_OBJ_FILTER = 3;
constexpr int32_t RZ8_OBJ_LIMITER = 4;
constexpr int32_t RZ8_OBJ_COMPRESSOR = 5;
constexpr int32_t RZ8_OBJ_DYN_EQ = 6;
constexpr int32_t RZ8_OBJ_DB_LIMITER = 16;
constexpr int32_t RZ8_OBJ_SOURCE_SELECT = 17;
constexpr int32_t RZ8_OBJ_FIR = 18;
constexpr int32_t RZ8_FIR_INFO = 0;
constexpr int32_t RZ8_FIR_BLOCK = 2;

constexpr int32_t RZ8_REPORTED_GAIN_MIN = -10000;
constexpr int32_t RZ8_REPORTED_GAIN_MAX = 1500;

double dRZ8Hundredths(int32_t l)
{
    return static_cast<double>(l) / 100.0;
}

double dRZ8Thousandths(int32_t l)
{
    return static_cast<double>(l) / 1000.0;
}

bool bRZ8GainInRange(int32_t lGain)
{
    return lGain >= RZ8_REPORTED_GAIN_MIN && lGain <= RZ8_REPORTED_GAIN_MAX;
}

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

// Values of the frame's channel are added with the device's id and the frame's channel.
class CRZ8ChannelDecoder
{
public:
    CRZ8ChannelDecoder(CReportedValueBatch& cBatch, int32_t lDeviceId, int32_t lChannel)
        : m_cBatch(cBatch), m_lDeviceId(lDeviceId), m_lChannel(lChannel)
    {
    }
    void vAdd(int32_t lObject, int32_t lMethod, int32_t lKind, int32_t lValue, int32_t lExData1 = 0,
              int32_t lExData2 = 0)
    {
        m_cBatch.vAdd(ParamRef{m_lDeviceId, m_lChannel, lObject, lMethod, lExData1, lExData2}, lKind, lValue);
    }

private:
    CReportedValueBatch& m_cBatch;
    int32_t m_lDeviceId;
    int32_t m_lChannel;
};

// Thresholds travel in absolute terms; a nonsensical word wraps rather than overflows, and the
// check refuses the result.
int32_t lRZ8Threshold(int32_t lValue)
{
    return static_cast<int32_t>(static_cast<uint32_t>(lValue) + 2200u);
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
        pcInput = std::make_unique<CRZ8InputChannel>(m_cCurrentSettings.m_acInputs[size_t(lChannel)]);
    else
        pcOutput = std::make_unique<CRZ8OutputChannel>(
            m_cCurrentSettings.m_acOutputs[size_t(lChannel) - RZ8_NUM_INPUTS]);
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
        pcCore->ulExecuteCommand(cValue, &vecRects, nullptr, cFlags);
    }
}

bool CRZ8Device::bApplyReportedChannelValues(int32_t lChannel, CReportedValueBatch& cBatch, bool bReadBack,
                                             const ChannelPrepareFn& fnPrepare)
{
    if (!bCheckReportedChannelValues(lChannel, cBatch.vecGetValues(), bReadBack, fnPrepare))
    {
        std::printf("RZ8 channel %d report refused: values out of range\n", lChannel);
        return false;
    }
    if (fnPrepare)
        fnPrepare(lChannel < int32_t(RZ8_NUM_INPUTS)
                      ? m_cCurrentSettings.m_acInputs[size_t(lChannel)].m_acBands
                      : m_cCurrentSettings.m_acOutputs[size_t(lChannel) - RZ8_NUM_INPUTS].m_acBands);
    if (bReadBack)
        m_bApplyingDeviceValues = true;
    cBatch.bApplyIfValidWithFlags({}, [&](const CParamValue& v, CExecuteFlags f)
                                  { vExecuteReportedValue(v, f); });
    if (bReadBack)
        m_bApplyingDeviceValues = false;
    return true;
}

// ---- Channel frames ----------------------------------------------------------------------------

bool CRZ8Device::bHandleChannelMessage(CCommsMessage* pMessage, uint32_t ulLength)
{
    if (!pMessage)
        return false;
    const uint8_t* p = pMessage->pchGetPayload();
    // Never more than the frame holds.
    const uint32_t ulHeld =
        pMessage->m_ulSize >= COMMS_HEADER_SIZE ? pMessage->m_ulSize - COMMS_HEADER_SIZE : 0;
    if (!p)
        ulLength = 0;
    ulLength = std::min(ulLength, ulHeld);
    const int32_t lChannel = pMessage->m_lChannel;
    const int32_t lObject = pMessage->m_lObject;
    const int32_t lMethod = pMessage->m_ulMethod;

    if (ulLength == 4 && CByteReader(p, ulLength).lInt32() == DEVICE_ACK_VALUE)
    {
        std::printf("RZ8 Channel %d Message Object %d ACKed\n", lChannel, lObject);
        return true;
    }
    if (lChannel < 0)
        return false;
    const bool bInput = lChannel < int32_t(RZ8_NUM_INPUTS);
    const uint32_t ulOutputs = std::min(ulGetNumOutputs(), RZ8_NUM_OUTPUTS);
    if (!bInput && lChannel >= int32_t(RZ8_NUM_INPUTS + ulOutputs))
        return false;

    if (lObject == RZ8_OBJ_READBACK)
    {
        if (lMethod != RZ8_METHOD_READBACK)
            return false;
        return bInput ? bHandleInputReadBack(lChannel, ulLength, p)
                      : bHandleOutputReadBack(lChannel, ulLength, p);
    }
    if (lObject == RZ8_OBJ_FIR && !bInput)
    {
        if (lMethod == RZ8_FIR_BLOCK)
            return bHandleFIRBlock(lChannel, ulLength, p);
        if (lMethod == RZ8_FIR_INFO)
            return bHandleFIRInfo(lChannel, ulLength, p);
        return false;
    }
    vHandleSingleReport(lChannel, lObject, ulLength, p);
    return false;
}

void CRZ8Device::vHandleSingleReport(int32_t lChannel, int32_t lObject, uint32_t ulLength, const uint8_t* p)
{
    const bool bInput = lChannel < int32_t(RZ8_NUM_INPUTS);
    CReportedValueBatch cBatch;
    CRZ8ChannelDecoder d(cBatch, m_ulDeviceId, lChannel);
    CByteReader r(p, ulLength);
    switch (lObject)
    {
    case RZ8_OBJ_GAIN:
    {
        if (ulLength < RZ8_GAIN_REPORT_SIZE)
            return;
        const int32_t lGain = r.lInt32();
        const uint8_t ucFlags = r.ucUInt8();
        if (!bInput)
            std::printf("Set Gain ch%d = %.2f, mute = %d\n", lChannel, dRZ8Hundredths(lGain), ucFlags);
        if (!bRZ8GainInRange(lGain))
            return;
        d.vAdd(RZ8_OBJ_GAIN, 0, PVT_LEVEL, lGain);
        d.vAdd(RZ8_OBJ_GAIN, 1, PVT_ONOFF, ucFlags & 0x01);
        d.vAdd(RZ8_OBJ_GAIN, 2, PVT_ONOFF, (ucFlags >> 1) & 0x01);
        break;
    }
    case RZ8_OBJ_DELAY:
    {
        if (ulLength < RZ8_DELAY_REPORT_SIZE)
            return;
        const int32_t lDelay = r.lInt32();
        if (!bInput)
            std::printf("Delay = %.2fms\n", dRZ8Thousandths(lDelay));
        d.vAdd(RZ8_OBJ_DELAY, 0, PVT_DELAY, lDelay);
        break;
    }
    case RZ8_OBJ_FILTER:
    {
        if (ulLength < 4)
            return;
        const int32_t lBand = r.lInt32();
        if (lBand >= 0 && lBand < int32_t(RZ8_PEQ_BANDS))
        {
            if (ulLength < (bInput ? RZ8_INPUT_BAND_REPORT_SIZE : RZ8_OUTPUT_BAND_REPORT_SIZE))
                return;
            const int32_t lType = r.lInt32(), lFreq = r.lInt32(), lGain = r.lInt32(), lQ = r.lInt32();
            const uint8_t ucBypass = r.ucUInt8();
            if (bInput)
                std::printf("Filter %d : Type=%d, Freq=%.2f, Gain=%.2f, Q=%.2f, bypass=%d\n", lBand, lType,
                            dRZ8Hundredths(lFreq), dRZ8Hundredths(lGain), dRZ8Hundredths(lQ), ucBypass);
            else
                std::printf("Filter %d : Type=%d, Freq=%.2f, Gain=%.2f, Q=%.2f, bypass=%d, lock=%d\n", lBand,
                            lType, dRZ8Hundredths(lFreq), dRZ8Hundredths(lGain), dRZ8Hundredths(lQ), ucBypass,
                            r.ucUInt8());
            d.vAdd(RZ8_OBJ_FILTER, 4, PVT_INTEGER, lType, lBand);
            d.vAdd(RZ8_OBJ_FILTER, 2, PVT_FREQUENCY, lFreq, lBand);
            d.vAdd(RZ8_OBJ_FILTER, 1, PVT_LEVEL, lGain, lBand);
            d.vAdd(RZ8_OBJ_FILTER, 3, PVT_Q, lQ, lBand);
            d.vAdd(RZ8_OBJ_FILTER, 5, PVT_ONOFF, ucBypass, lBand);
        }
        else if (lBand == int32_t(RZ8_HIGH_PASS_BAND) || (!bInput && lBand == int32_t(RZ8_LOW_PASS_BAND)))
        {
            if (ulLength < RZ8_PASS_REPORT_SIZE)
                return;
            const int32_t lType = r.lInt32(), lFreq = r.lInt32();
            const uint8_t ucBypass = r.ucUInt8();
            std::printf(lBand == int32_t(RZ8_HIGH_PASS_BAND) ? "HPF : Type=%d, Freq=%.2fHz, Bypass=%d\n"
                                                             : "LPF : Type=%d, Freq=%.2fHz, Bypass=%d\n",
                        lType, dRZ8Hundredths(lFreq), ucBypass);
            d.vAdd(RZ8_OBJ_FILTER, 4, PVT_INTEGER, lType, lBand);
            d.vAdd(RZ8_OBJ_FILTER, 2, PVT_FREQUENCY, lFreq, lBand);
            d.vAdd(RZ8_OBJ_FILTER, 5, PVT_ONOFF, ucBypass, lBand);
        }
        break;
    }
    case RZ8_OBJ_LIMITER:
    {
        if (bInput || ulLength < RZ8_LIMITER_REPORT_SIZE)
            return;
        const int32_t lThreshold = r.lInt32(), lAttack = r.lInt32(), lRelease = r.lInt32();
        const int32_t lClip = r.lInt32(), lClipRelease = r.lInt32(), lAuto = r.lInt32();
        std::printf("Limiter : Threshold=%.2fdB, Attack=%.2fms, Release=%.2fms, ClipThreshold=%.2fdB, "
                    "ClipRelease=%.2fms, Auto=%d\n",
                    dRZ8Hundredths(lThreshold), dRZ8Thousandths(lAttack), dRZ8Thousandths(lRelease),
                    dRZ8Hundredths(lClip), dRZ8Thousandths(lClipRelease), lAuto);
        d.vAdd(RZ8_OBJ_LIMITER, 5, PVT_ONOFF, lAuto);
        d.vAdd(RZ8_OBJ_LIMITER, 0, PVT_LEVEL, lRZ8Threshold(lThreshold));
        d.vAdd(RZ8_OBJ_LIMITER, 1, PVT_TIME, lAttack);
        d.vAdd(RZ8_OBJ_LIMITER, 2, PVT_INTEGER, lRelease);
        d.vAdd(RZ8_OBJ_LIMITER, 3, PVT_LEVEL, lClip);
        d.vAdd(RZ8_OBJ_LIMITER, 4, PVT_INTEGER, lClipRelease);
        break;
    }
    default:
        return;
    }
    bApplyReportedChannelValues(lChannel, cBatch, false, {});
}

bool CRZ8Device::bHandleInputReadBack(int32_t lChannel, uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < RZ8_INPUT_READBACK_SIZE)
    {
        std::printf("RZ8 input read-back of channel %d refused: %u bytes\n", lChannel, ulLength);
        return false;
    }
    CReportedValueBatch cBatch;
    CRZ8ChannelDecoder d(cBatch, m_ulDeviceId, lChannel);
    CByteReader r(p, ulLength);
    std::printf("CRZ8Device::bHandleChannelMessage channel = %d\n", lChannel);

    const int32_t lGain = r.lInt32();
    const uint8_t ucFlags = r.ucUInt8();
    r.vSkip(3);
    std::printf("Gain = %.2f, mute = %d\n", dRZ8Hundredths(lGain), ucFlags);
    d.vAdd(RZ8_OBJ_GAIN, 0, PVT_LEVEL, lGain);
    d.vAdd(RZ8_OBJ_GAIN, 1, PVT_ONOFF, ucFlags & 0x01);
    d.vAdd(RZ8_OBJ_GAIN, 2, PVT_ONOFF, (ucFlags >> 1) & 0x01);

    const int32_t lThreshold = r.lInt32(), lAttack = r.lInt32(), lRelease = r.lInt32();
    const int32_t lKnee = r.lInt32(), lRatio = r.lInt32();
    r.vSkip(4);
    std::printf("Compressor : Threshold=%.2fdB, Attack=%.2fms, Release=%.2fms, Soft Knee=%.2fdB, Ratio=%d\n",
                dRZ8Hundredths(lThreshold), dRZ8Thousandths(lAttack), dRZ8Thousandths(lRelease),
                dRZ8Hundredths(lKnee), lRatio);
    d.vAdd(RZ8_OBJ_COMPRESSOR, 0, PVT_LEVEL, lRZ8Threshold(lThreshold));
    d.vAdd(RZ8_OBJ_COMPRESSOR, 2, PVT_TIME, lAttack);
    d.vAdd(RZ8_OBJ_COMPRESSOR, 3, PVT_TIME, lRelease);
    d.vAdd(RZ8_OBJ_COMPRESSOR, 4, PVT_LEVEL, lKnee);
    d.vAdd(RZ8_OBJ_COMPRESSOR, 1, PVT_PLAIN, lRatio);

    for (int32_t k = 0; k < int32_t(RZ8_DEQ_BANDS); ++k)
        vDecodeDynEQBand(cBatch, lChannel, k, r);

    for (int32_t i = 0; i < int32_t(RZ8_PEQ_BANDS); ++i)
    {
        const int32_t lType = r.lInt32(), lFreq = r.lInt32(), lBandGain = r.lInt32(), lQ = r.lInt32();
        const uint8_t ucBypass = r.ucUInt8();
        r.vSkip(3);
        std::printf("Filter %d : Type=%d, Freq=%.2f, Gain=%.2f, Q=%.2f, bypass=%d\n", i, lType,
                    dRZ8Hundredths(lFreq), dRZ8Hundredths(lBandGain), dRZ8Hundredths(lQ), ucBypass);
        d.vAdd(RZ8_OBJ_FILTER, 4, PVT_INTEGER, lType, i);
        d.vAdd(RZ8_OBJ_FILTER, 2, PVT_FREQUENCY, lFreq, i);
        d.vAdd(RZ8_OBJ_FILTER, 1, PVT_LEVEL, lBandGain, i);
        d.vAdd(RZ8_OBJ_FILTER, 3, PVT_Q, lQ, i);
        d.vAdd(RZ8_OBJ_FILTER, 5, PVT_ONOFF, ucBypass, i);
    }

    const int32_t lHPType = r.lInt32(), lHPFreq = r.lInt32();
    const uint8_t ucHPBypass = r.ucUInt8();
    r.vSkip(3);
    std::printf("HPF : Type=%d, Freq=%.2fHz, Bypass=%d\n", lHPType, dRZ8Hundredths(lHPFreq), ucHPBypass);
    const int32_t lHP = int32_t(RZ8_HIGH_PASS_BAND);
    d.vAdd(RZ8_OBJ_FILTER, 4, PVT_INTEGER, lHPType, lHP);
    d.vAdd(RZ8_OBJ_FILTER, 2, PVT_FREQUENCY, lHPFreq, lHP);
    d.vAdd(RZ8_OBJ_FILTER, 5, PVT_ONOFF, ucHPBypass, lHP);

    const int32_t lDelay = r.lInt32();
    std::printf("Delay = %.2fms\n", dRZ8Thousandths(lDelay));
    d.vAdd(RZ8_OBJ_DELAY, 0, PVT_DELAY, lDelay);

    bApplyReportedChannelValues(lChannel, cBatch, true, {});
    return true;
}

void CRZ8Device::vDecodeDynEQBand(CReportedValueBatch& cBatch, int32_t lChannel, int32_t lBand,
                                  CByteReader& r)
{
    const int32_t lType = r.lInt32(), lFreq = r.lInt32(), lGain = r.lInt32(), lQ = r.lInt32();
    const uint8_t ucBypass = r.ucUInt8();
    r.vSkip(3);
    const int32_t lThreshold = r.lInt32(), lAttack = r.lInt32(), lRelease = r.lInt32();
    const int32_t lKnee = r.lInt32(), lRatio = r.lInt32();
    const uint32_t ulMode = r.ulUInt32();
    std::printf("DEQ %d : Type=%d, Freq=%.2f, Gain=%.2f, Q=%.2f, bypass=%d\n", lBand, lType,
                dRZ8Hundredths(lFreq), dRZ8Hundredths(lGain), dRZ8Hundredths(lQ), ucBypass);
    std::printf(
        "Threshold=%.2fdB, Attack=%.2fms, Release=%.2fms, Soft Knee=%.2fdB, Ratio=%d, FilterMode=%x\n",
        dRZ8Hundredths(lThreshold), dRZ8Thousandths(lAttack), dRZ8Thousandths(lRelease),
        dRZ8Hundredths(lKnee), lRatio, ulMode);
    CRZ8ChannelDecoder d(cBatch, m_ulDeviceId, lChannel);
    const int32_t o = RZ8_OBJ_DYN_EQ;
    d.vAdd(o, 4, PVT_INTEGER, lType, lBand);
    d.vAdd(o, 2, PVT_FREQUENCY, lFreq, lBand);
    d.vAdd(o, 1, PVT_LEVEL, lGain, lBand);
    d.vAdd(o, 3, PVT_Q, lQ, lBand);
    d.vAdd(o, 11, PVT_ONOFF, ucBypass, lBand);
    d.vAdd(o, 5, PVT_LEVEL, lRZ8Threshold(lThreshold), lBand);
    d.vAdd(o, 7, PVT_TIME, lAttack, lBand);
    d.vAdd(o, 8, PVT_TIME, lRelease, lBand);
    d.vAdd(o, 9, PVT_LEVEL, lKnee, lBand);
    d.vAdd(o, 6, PVT_PLAIN, lRatio, lBand);
    d.vAdd(o, 10, PVT_INTEGER, static_cast<int32_t>(ulMode & 0xFFu), lBand);
    d.vAdd(o, 12, PVT_INTEGER, static_cast<int32_t>(ulMode & 0xF0000000u), lBand);
}

bool CRZ8Device::bHandleOutputReadBack(int32_t lChannel, uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < RZ8_OUTPUT_READBACK_SIZE)
    {
        std::printf("RZ8 output read-back of channel %d refused: %u bytes\n", lChannel, ulLength);
        return false;
    }
    CReportedValueBatch cBatch;
    CRZ8ChannelDecoder d(cBatch, m_ulDeviceId, lChannel);
    CByteReader r(p, ulLength);
    std::printf("CRZ8Device::bHandleChannelMessage channel = %d\n", lChannel);

    for (int32_t i = 0; i < int32_t(RZ8_PEQ_BANDS); ++i)
    {
        const int32_t lType = r.lInt32(), lFreq = r.lInt32(), lGain = r.lInt32(), lQ = r.lInt32();
        const uint8_t ucBypass = r.ucUInt8(), ucLock = r.ucUInt8();
        r.vSkip(2);
        std::printf("Filter %d : Type=%d, Freq=%.2f, Gain=%.2f, Q=%.2f, bypass=%d, lock=%d\n", i, lType,
                    dRZ8Hundredths(lFreq), dRZ8Hundredths(lGain), dRZ8Hundredths(lQ), ucBypass, ucLock);
        d.vAdd(RZ8_OBJ_FILTER, 6, PVT_INTEGER, ucLock, i);
        d.vAdd(RZ8_OBJ_FILTER, 4, PVT_INTEGER, lType, i);
        d.vAdd(RZ8_OBJ_FILTER, 2, PVT_FREQUENCY, lFreq, i);
        d.vAdd(RZ8_OBJ_FILTER, 1, PVT_LEVEL, lGain, i);
        d.vAdd(RZ8_OBJ_FILTER, 3, PVT_Q, lQ, i);
        d.vAdd(RZ8_OBJ_FILTER, 5, PVT_ONOFF, ucBypass, i);
    }
    const struct
    {
        int32_t lBand;
        const char* pszFormat;
    } aPass[] = {{int32_t(RZ8_HIGH_PASS_BAND), "HPF : Type=%d, Freq=%.2fHz, Bypass=%d, Lock=%x\n"},
                 {int32_t(RZ8_LOW_PASS_BAND), "LPF : Type=%d, Freq=%.2fHz, Bypass=%d, Lock=%x\n"}};
    for (const auto& pass : aPass)
    {
        const int32_t lType = r.lInt32(), lFreq = r.lInt32();
        const uint8_t ucBypass = r.ucUInt8(), ucLock = r.ucUInt8();
        r.vSkip(2);
        std::printf(pass.pszFormat, lType, dRZ8Hundredths(lFreq), ucBypass, ucLock);
        d.vAdd(RZ8_OBJ_FILTER, 6, PVT_INTEGER, ucLock, pass.lBand);
        d.vAdd(RZ8_OBJ_FILTER, 4, PVT_INTEGER, lType, pass.lBand);
        d.vAdd(RZ8_OBJ_FILTER, 2, PVT_FREQUENCY, lFreq, pass.lBand);
        d.vAdd(RZ8_OBJ_FILTER, 5, PVT_ONOFF, ucBypass, pass.lBand);
    }

    const int32_t lGain = r.lInt32();
    const uint8_t ucFlags = r.ucUInt8(), ucGainLock = r.ucUInt8();
    r.vSkip(2);
    std::printf("Gain = %.2f, Mute = %d, Lock=%d\n", dRZ8Hundredths(lGain), ucFlags, ucGainLock);
    d.vAdd(RZ8_OBJ_GAIN, 6, PVT_INTEGER, ucGainLock);
    d.vAdd(RZ8_OBJ_GAIN, 0, PVT_LEVEL, lGain);
    d.vAdd(RZ8_OBJ_GAIN, 1, PVT_ONOFF, ucFlags & 0x01);
    d.vAdd(RZ8_OBJ_GAIN, 2, PVT_ONOFF, (ucFlags >> 1) & 0x01);

    const int32_t lThreshold = r.lInt32(), lAttack = r.lInt32(), lRelease = r.lInt32();
    const int32_t lClip = r.lInt32(), lClipRelease = r.lInt32(), lAuto = r.lInt32();
    const uint8_t ucLimiterLock = r.ucUInt8();
    r.vSkip(3);
    std::printf("Limiter : Threshold=%.2fdB, Attack=%.2fms, Release=%.2fms, ClipThreshold=%.2fdB, "
                "ClipRelease=%.2fms, Auto=%d, Lock=%d\n",
                dRZ8Hundredths(lThreshold), dRZ8Thousandths(lAttack), dRZ8Thousandths(lRelease),
                dRZ8Hundredths(lClip), dRZ8Thousandths(lClipRelease), lAuto, ucLimiterLock);
    d.vAdd(RZ8_OBJ_LIMITER, 7, PVT_INTEGER, ucLimiterLock);
    d.vAdd(RZ8_OBJ_LIMITER, 5, PVT_ONOFF, lAuto);
    d.vAdd(RZ8_OBJ_LIMITER, 0, PVT_LEVEL, lRZ8Threshold(lThreshold));
    d.vAdd(RZ8_OBJ_LIMITER, 1, PVT_TIME, lAttack);
    d.vAdd(RZ8_OBJ_LIMITER, 2, PVT_INTEGER, lRelease);
    d.vAdd(RZ8_OBJ_LIMITER, 3, PVT_LEVEL, lClip);
    d.vAdd(RZ8_OBJ_LIMITER, 4, PVT_INTEGER, lClipRelease);

    for (int32_t j = 0; j < 8; ++j)
    {
        const int32_t lMatrixGain = r.lInt32();
        const int32_t lMute = r.ucUInt8() != 0 ? 1 : 0;
        r.vSkip(3);
        std::printf("Matrix ch%d = %.2f, mute = %d\n", j, dRZ8Hundredths(lMatrixGain), lMute);
        // An output mixes four sources: a cross-point beyond them addresses nothing and is dropped.
        if (j >= int32_t(RZ8_SOURCES))
            continue;
        d.vAdd(RZ8_OBJ_SOURCE_GAIN, 0, PVT_LEVEL, lMatrixGain, m_ulDeviceId, j);
        d.vAdd(RZ8_OBJ_SOURCE_GAIN, 1, PVT_ONOFF, lMute, m_ulDeviceId, j);
    }

    const int32_t lDelay = r.lInt32();
    r.vSkip(4);
    const uint8_t ucDelayLock = r.ucUInt8();
    std::printf("Delay = %.2fms, lock=%x\n", dRZ8Thousandths(lDelay), ucDelayLock);
    d.vAdd(RZ8_OBJ_DELAY, 2, PVT_INTEGER, ucDelayLock);
    d.vAdd(RZ8_OBJ_DELAY, 0, PVT_DELAY, lDelay);

    bApplyReportedChannelValues(lChannel, cBatch, true, {});
    return true;
}

// ---- FIR data ----------------------------------------------------------------------------------

bool CRZ8Device::bHandleFIRBlock(int32_t lChannel, uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < RZ8_FIR_BLOCK_SIZE)
        return false;
    CByteReader r(p, ulLength);
    const int32_t lImage = r.lInt32();
    const int32_t lBlock = r.lInt32();
    // Only images 0-64 and blocks 0-3 exist; anything else is answered and stored nowhere.
    if (lImage < 0 || lImage > int32_t(RZ8_PRESET_SLOTS) || lBlock < 0 || lBlock >= int32_t(RZ8_FIR_BLOCKS))
        return true;
    CRZ8ChannelSet* pcSet = pcGetChannelSet(uint32_t(lImage));
    if (!pcSet)
        return true;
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
    if (ulLength < RZ8_FIR_INFO_SIZE)
        return false;
    CByteReader r(p, ulLength);
    if (r.lInt32() != 0)
        return true; // only the current settings' description is kept
    CRZ8OutputFIRObj& cFIR = m_cCurrentSettings.m_acOutputs[size_t(lChannel) - RZ8_NUM_INPUTS].m_cFIR;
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
        return true;
    }
    if (lObject == RZ8_OBJ_GAIN)
    {
        if (ulLength < RZ8_MODULE_GAIN_SIZE)
            return false;
        const int32_t lSlot = r.lInt32();
        const int32_t lGain = r.lInt32();
        const uint8_t ucFlags = r.ucUInt8();
        if (!bRZ8GainInRange(lGain) || lSlot < 0 || lSlot >= int32_t(RZ8_MODULE_SLOTS))
            return false;
        CReportedValueBatch cBatch;
        cBatch.vAdd(ParamRef{m_ulDeviceId, lModuleChannel, RZ8_OBJ_GAIN, 0, lSlot, 0}, PVT_LEVEL, lGain);
        cBatch.vAdd(ParamRef{m_ulDeviceId, lModuleChannel, RZ8_OBJ_GAIN, 1, lSlot, 0}, PVT_ONOFF,
                    ucFlags & 0x01);
        cBatch.vAdd(ParamRef{m_ulDeviceId, lModuleChannel, RZ8_OBJ_GAIN, 2, lSlot, 0}, PVT_ONOFF,
                    (ucFlags >> 1) & 0x01);
        cBatch.bApplyIfValidWithFlags({}, [&](const CParamValue& v, CExecuteFlags f)
                                      { vExecuteReportedValue(v, f); });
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
