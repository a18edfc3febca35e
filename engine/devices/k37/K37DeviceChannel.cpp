// Channel frames of a K37 device (channel 0 and above): acknowledgements, the full read-back of one
// channel and single-object reports. Every decoded value goes through the core's command interface
// with sending off, never straight into the settings image, so links and panels follow as for a
// user's change. A frame shorter than the layout it claims is ignored.

#include "devices/k37/K37Device.h"
#include "foundation/ByteOrder.h"
#include "foundation/DiagnosticLines.h"

#include "devices/k37/K37ReportCheck.h"
#include "devices/common/ReportedValueBatch.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace
{

// Read-back sizes of a four-input device.
constexpr uint32_t INPUT_READBACK_SIZE = 248;
constexpr uint32_t GAIN_RECORD_SIZE = 14;
constexpr uint32_t BAND_RECORD_SIZE = 18;
constexpr uint32_t DEQ_RECORD_SIZE = 43;
constexpr uint32_t OUTPUT_READBACK_TAIL = 298; // everything after the matrix gain records
// Values of the largest read-back (an output: 101).
constexpr size_t READBACK_VALUES = 112;

// Offsets inside the input read-back.
constexpr uint32_t IN_BANDS = 14;
constexpr uint32_t IN_COMPRESSOR = 122;
constexpr uint32_t IN_DELAY = 143;
constexpr uint32_t IN_HIGH_PASS = 152;
constexpr uint32_t IN_DEQ = 162;

// Offsets inside the output read-back, counted from the end of the matrix gain records.
constexpr uint32_t OUT_BANDS = 0;
constexpr uint32_t OUT_HIGH_PASS = 144;
constexpr uint32_t OUT_LOW_PASS = 154;
constexpr uint32_t OUT_DEQ = 164;
constexpr uint32_t OUT_GAIN = 250;
constexpr uint32_t OUT_LIMITER = 264;
constexpr uint32_t OUT_DELAY = 289;

// Thresholds the device reports relative to its reference, moved by the model's headroom; a
// nonsensical word wraps instead of overflowing (the object clamps the result).
int32_t lAddHeadroom(int32_t lValue, int32_t lHeadroom)
{
    return static_cast<int32_t>(static_cast<uint32_t>(lValue) + static_cast<uint32_t>(lHeadroom));
}

// Objects whose reported values are tried on copies before any reaches the settings image.
bool bIsCopiedObject(int32_t lObject)
{
    return lObject == K37_OBJ_FILTER || lObject == K37_OBJ_DYN_EQ || lObject == K37_OBJ_LIMITER ||
           lObject == K37_OBJ_DELAY || lObject == K37_OBJ_COMPRESSOR;
}

// The copies of those objects that one frame's values are tried on, by (object, ExData1). Kept by
// value in one block: a read-back touches a score of objects, and a heap copy and a tree node for each
// cost more than trying the values.
class CObjectCopies
{
public:
    using Key = std::pair<int32_t, int32_t>;
    using Copy = std::variant<CFilterObj, CDEQObj, CLimiterObj, CDelayObj, CCompressorObj>;

    CObjectCopies() { m_vecCopies.reserve(24); }

    // The copy under cKey, made from pcObject when there is none yet; null when pcObject is null or
    // not an object that is copied.
    CProcObj* pcGet(const Key& cKey, CProcObj* pcObject)
    {
        for (auto& [k, cCopy] : m_vecCopies)
            if (k == cKey)
                return pcBase(cCopy);
        if (auto* p = dynamic_cast<CFilterObj*>(pcObject))
            return pcAdd<CFilterObj>(cKey, *p);
        if (auto* p = dynamic_cast<CDEQObj*>(pcObject))
            return pcAdd<CDEQObj>(cKey, *p);
        if (auto* p = dynamic_cast<CLimiterObj*>(pcObject))
            return pcAdd<CLimiterObj>(cKey, *p);
        if (auto* p = dynamic_cast<CDelayObj*>(pcObject))
            return pcAdd<CDelayObj>(cKey, *p);
        if (auto* p = dynamic_cast<CCompressorObj*>(pcObject))
            return pcAdd<CCompressorObj>(cKey, *p);
        return nullptr;
    }
    bool bAllValid() const
    {
        for (const auto& [k, cCopy] : m_vecCopies)
            if (!std::visit([](const auto& o) { return o.bIsValid(); }, cCopy))
                return false;
        return true;
    }
    // fn(key, copy) for every copy, in the order of their keys.
    template <class Fn> void vForEachInKeyOrder(Fn fn)
    {
        std::vector<size_t> vecOrder(m_vecCopies.size());
        for (size_t i = 0; i < vecOrder.size(); ++i)
            vecOrder[i] = i;
        std::sort(vecOrder.begin(), vecOrder.end(),
                  [&](size_t a, size_t b) { return m_vecCopies[a].first < m_vecCopies[b].first; });
        for (const size_t i : vecOrder)
            fn(m_vecCopies[i].first, m_vecCopies[i].second);
    }
    static CProcObj* pcBase(Copy& cCopy)
    {
        return std::visit([](auto& o) -> CProcObj* { return &o; }, cCopy);
    }

private:
    template <class T> CProcObj* pcAdd(const Key& cKey, const T& cObject)
    {
        m_vecCopies.emplace_back(cKey, Copy(std::in_place_type<T>, cObject));
        return pcBase(m_vecCopies.back().second);
    }

    std::vector<std::pair<Key, Copy>> m_vecCopies;
};

// Whether the values a device reported are ones the settings image may hold. The processing objects
// clamp some values themselves and take others as they come (a limiter threshold above its reference,
// a delay past its range), which a saved system would then refuse to open. Gain words and flags of
// the channel and matrix gains are applied to copies of the gain objects, never to the image (the
// copies are addressed with device id 0, so that nothing they might announce names a device); the
// on/off bytes of filter bypasses and dynamic-EQ enables are checked on their own.
// With bAllObjects the values of the other objects are applied in order to copies of their objects
// as well, checked once all values are through: read-backs (after vClampReadBack), single reports,
// and the reports of wall remotes and other device messages.
bool bReportedValuesValid(CK37Device& d, int32_t c, const std::vector<CParamValue>& vecValues,
                          bool bAllObjects)
{
    CK37ProcObjSet& s = d.m_cCurrentSettings;
    const uint32_t ulInputs = K37_NUM_INPUTS;
    std::optional<CGainObj> cGain;
    std::map<int32_t, CGainObj> mapMatrix;
    CObjectCopies cCopies;
    for (CParamValue v : vecValues)
    {
        const ParamRef r = v.m_cParamRef;
        v.m_cParamRef.ulDeviceId = 0;
        switch (r.ulObj)
        {
        case K37_OBJ_GAIN:
            if (!cGain)
                cGain = s.m_cChannelGain[c];
            cGain->pcSetParameter(v, false);
            break;
        case K37_OBJ_MATRIX:
            if (static_cast<uint32_t>(c) < ulInputs || r.ulExData2 < 0 ||
                static_cast<uint32_t>(r.ulExData2) >= ulInputs)
                return false;
            mapMatrix
                .emplace(r.ulExData2, s.m_cMatrixGain[static_cast<uint32_t>(r.ulExData2) * K37_NUM_OUTPUTS +
                                                      (static_cast<uint32_t>(c) - ulInputs)])
                .first->second.pcSetParameter(v, false);
            break;
        case K37_OBJ_FILTER:
            if (r.ulMthd == 5 && v.ulValue > 1)
                return false; // bypass
            break;
        case K37_OBJ_DYN_EQ:
            if (r.ulMthd == 11 && v.ulValue > 1)
                return false; // enable
            break;
        default:
            break;
        }
        if (bAllObjects && bIsCopiedObject(r.ulObj))
        {
            CProcObj* pcObject = d.pcResolveObject(r);
            if (!pcObject)
                continue;
            if (CProcObj* pcCopy = cCopies.pcGet({r.ulObj, r.ulExData1}, pcObject))
                pcCopy->pcSetParameter(v, false);
        }
    }
    bool bValid = !cGain || cGain->bIsValid();
    for (const auto& [k, o] : mapMatrix)
        bValid = bValid && o.bIsValid();
    return bValid && cCopies.bAllValid();
}

// A read-back reports a whole channel, and a unit that was never set up reports zeros there. Values
// merely out of range are pulled into it (with a log line), so that the unit still syncs and nothing
// it reports can make a saved system refuse to open; the values of an object are rewritten only when
// the object would otherwise leave its range. What no object can hold (a type that does not exist,
// a switch neither on nor off) is left as reported, for the check to refuse the frame.
void vClampReadBack(CK37Device& d, int32_t c, std::vector<CParamValue>& vecValues)
{
    CObjectCopies cCopies;
    for (CParamValue v : vecValues)
    {
        const ParamRef r = v.m_cParamRef;
        if (!bIsCopiedObject(r.ulObj))
            continue;
        v.m_cParamRef.ulDeviceId = 0;
        const CObjectCopies::Key cKey{r.ulObj, r.ulExData1};
        CProcObj* pcCopy = cCopies.pcGet(cKey, nullptr);
        if (!pcCopy)
            pcCopy = cCopies.pcGet(cKey, d.pcResolveObject(r));
        if (pcCopy)
            pcCopy->pcSetParameter(v, false);
    }
    std::map<std::pair<int32_t, int32_t>, CProcObj*> mapClamped;
    cCopies.vForEachInKeyOrder(
        [&](const CObjectCopies::Key& k, CObjectCopies::Copy& cCopy)
        {
            CProcObj* o = CObjectCopies::pcBase(cCopy);
            if (o->bIsValid())
                return;
            std::visit([](auto& x) { x.vClampToRange(); }, cCopy);
            if (!o->bIsValid())
                return; // structurally impossible: refused as reported
            mapClamped.emplace(k, o);
            std::printf("K37 channel %d read-back: object %d (%d) out of range, clamped\n", c, k.first,
                        k.second);
        });
    if (mapClamped.empty())
        return;
    for (CParamValue& v : vecValues)
    {
        const auto it = mapClamped.find({v.m_cParamRef.ulObj, v.m_cParamRef.ulExData1});
        if (it == mapClamped.end())
            continue;
        ParamRef r = v.m_cParamRef;
        r.ulDeviceId = 0;
        const CParamValue cClamped = it->second->cGetParameter(r);
        if (v.ulValueType == PVT_LEVEL)
            v.lValue = cClamped.lValue;
        else
            v.ulValue = cClamped.ulValue;
    }
}
} // namespace

namespace
{
thread_local bool t_bFrameChecked = false;
} // namespace

CK37FrameCheckedScope::CK37FrameCheckedScope()
{
    t_bFrameChecked = true;
}

CK37FrameCheckedScope::~CK37FrameCheckedScope()
{
    t_bFrameChecked = false;
}

bool bIsK37ReportedValueValid(CK37Device& d, const CParamValue& cValue)
{
    if (t_bFrameChecked)
        return true;
    const int32_t lChannel = cValue.m_cParamRef.ulChIdx;
    if (lChannel < 0)
        return true; // the device's own values: presets, names, modes, checked where they are decoded
    if (static_cast<uint32_t>(lChannel) >= std::min(d.ulGetNumChannels(), K37_NUM_CHANNELS))
        return false;
    return bReportedValuesValid(d, lChannel, std::vector<CParamValue>{cValue}, true);
}

void CK37Device::vAddChannelValue(CReportedValueBatch& cBatch, int32_t lChannel, int32_t lObject,
                                  int32_t lMethod, int32_t lExData1, int32_t lExData2, int32_t lKind,
                                  int32_t lValue)
{
    cBatch.vAdd(ParamRef{m_ulDeviceId, lChannel, lObject, lMethod, lExData1, lExData2}, lKind, lValue);
}

void CK37Device::vAddDynEQBand(CReportedValueBatch& cBatch, CDiagnosticLines& cLines, int32_t lChannel,
                               int32_t lBand, const uint8_t* p)
{
    const int32_t lType = lGet32(p);
    const int32_t lFrequency = lGet32(p + 4);
    const int32_t lGain = lGet32(p + 8);
    const int32_t lQ = lGet32(p + 12);
    const uint8_t ucEnable = p[16];
    const int32_t lThreshold = lGet32(p + 18);
    const int32_t lAttack = lGet32(p + 22);
    const int32_t lRelease = lGet32(p + 26);
    const int32_t lKnee = lGet32(p + 30);
    const int32_t lRatio = lGet32(p + 34);
    const uint32_t ulMode = static_cast<uint32_t>(lGet32(p + 38));
    cLines << "DEQ " << lBand << " : Type=" << lType << ", Freq=" << CHundredths{lFrequency}
           << ", Gain=" << CHundredths{lGain} << ", Q=" << CHundredths{lQ} << ", bypass=" << ucEnable << "\n";
    cLines << "Threshold=" << CHundredths{lThreshold} << "dB, Attack=" << CThousandths{lAttack}
           << "ms, Release=" << CThousandths{lRelease} << "ms, Soft Knee=" << CHundredths{lKnee}
           << "dB, Ratio=" << lRatio << ", FilterMode=" << CHex{ulMode} << "\n";
    const int32_t o = K37_OBJ_DYN_EQ;
    vAddChannelValue(cBatch, lChannel, o, 4, lBand, 0, PVT_INTEGER, lType);
    vAddChannelValue(cBatch, lChannel, o, 2, lBand, 0, PVT_FREQUENCY, lFrequency);
    vAddChannelValue(cBatch, lChannel, o, 1, lBand, 0, PVT_LEVEL, lGain);
    vAddChannelValue(cBatch, lChannel, o, 3, lBand, 0, PVT_Q, lQ);
    vAddChannelValue(cBatch, lChannel, o, 11, lBand, 0, PVT_ONOFF, ucEnable);
    vAddChannelValue(cBatch, lChannel, o, 5, lBand, 0, PVT_LEVEL, lAddHeadroom(lThreshold, nGetMaxGain()));
    vAddChannelValue(cBatch, lChannel, o, 7, lBand, 0, PVT_TIME, lAttack);
    vAddChannelValue(cBatch, lChannel, o, 8, lBand, 0, PVT_TIME, lRelease);
    vAddChannelValue(cBatch, lChannel, o, 9, lBand, 0, PVT_LEVEL, lKnee);
    vAddChannelValue(cBatch, lChannel, o, 6, lBand, 0, PVT_PLAIN, lRatio);
    vAddChannelValue(cBatch, lChannel, o, 10, lBand, 0, PVT_INTEGER, static_cast<int32_t>(ulMode & 0xFF));
    vAddChannelValue(cBatch, lChannel, o, 12, lBand, 0, PVT_INTEGER,
                     static_cast<int32_t>(ulMode & 0xF0000000u));
}

bool CK37Device::bHandleChannelMessage(CCommsMessage* pMessage, uint32_t ulLength)
{
    if (!pMessage)
        return false;
    const uint8_t* p = pMessage->pchGetPayload();
    // Never more than the record holds.
    const uint32_t ulHeld =
        pMessage->m_ulSize >= COMMS_HEADER_SIZE ? pMessage->m_ulSize - COMMS_HEADER_SIZE : 0;
    if (!p || ulLength > ulHeld)
        ulLength = p ? ulHeld : 0;
    const int32_t lChannel = pMessage->m_lChannel;
    const int32_t lObject = pMessage->m_lObject;

    if (ulLength == 4 && lGet32(p) == DEVICE_ACK_VALUE)
    {
        std::printf("K37 Channel %d Message Object %d ACKed\n", lChannel, lObject);
        return true;
    }
    if (lChannel < 0 || static_cast<uint32_t>(lChannel) >= ulGetNumChannels())
        return false;

    // The frame is decoded first and its values collected; only when they all leave valid objects are
    // they executed, in the same order. A device that reports impossible values (a gain word of
    // 0x7FFFFFFF, a filter type no band has) is refused whole and the last good settings stay: the
    // values would otherwise reach the image, linked channels and the panels unchecked. A refused
    // read-back still answers the request, as a refused section does.
    CReportedValueBatch cBatch;
    cBatch.vReserve(lObject == K37_OBJ_CHANNEL ? READBACK_VALUES : 8);
    bool bResult = false;
    {
        // The decoders' lines, written out together once the frame is decoded.
        CDiagnosticLines cLines;
        if (static_cast<uint32_t>(lChannel) < ulGetNumInputs())
            bResult = bHandleInputFrame(cBatch, cLines, lChannel, lObject, pMessage->m_ulMethod, ulLength, p);
        else
            bResult =
                bHandleOutputFrame(cBatch, cLines, lChannel, lObject, pMessage->m_ulMethod, ulLength, p);
    }
    const bool bReadBack = lObject == K37_OBJ_CHANNEL;
    if (bReadBack)
        vClampReadBack(*this, lChannel, cBatch.vecGetValues());
    bool bApplied = false;
    {
        const CK37FrameCheckedScope cChecked;
        bApplied = cBatch.bApplyIfValid([&](const std::vector<CParamValue>& vecValues)
                                        { return bReportedValuesValid(*this, lChannel, vecValues, true); },
                                        [&](const CParamValue& v)
                                        {
                                            m_bApplyingReadBack = bReadBack;
                                            // A read-back's matrix gains keep the routing mode.
                                            m_bKeepRoutingMode =
                                                bReadBack && v.m_cParamRef.ulObj == K37_OBJ_MATRIX;
                                            vExecuteReported(v);
                                        });
    }
    m_bKeepRoutingMode = false;
    m_bApplyingReadBack = false;
    if (!bApplied)
        std::printf("K37 channel %d object %d report refused: values out of range\n", lChannel, lObject);
    return bResult;
}

bool CK37Device::bHandleInputFrame(CReportedValueBatch& cBatch, CDiagnosticLines& cLines, int32_t c,
                                   int32_t lObject, int32_t ulMethod, uint32_t ulLength, const uint8_t* p)
{
    switch (lObject)
    {
    case K37_OBJ_CHANNEL:
    {
        if (ulMethod != K37_DEVICE_INFO)
            return false;
        if (ulLength < INPUT_READBACK_SIZE)
        {
            cLines << "K37 input read-back of channel " << c << " refused: " << ulLength << " bytes\n";
            return false;
        }
        const int32_t lGain = lGet32(p);
        const uint8_t ucFlags = p[12];
        cLines << "CK37Device::bHandleChannelMessage channel = " << c << "\n";
        cLines << "Gain = " << CHundredths{lGain} << ", mute = " << ucFlags << "\n";
        vAddChannelValue(cBatch, c, K37_OBJ_GAIN, 0, 0, 0, PVT_LEVEL, lGain);
        vAddChannelValue(cBatch, c, K37_OBJ_GAIN, 1, 0, 0, PVT_ONOFF, ucFlags & 0x01);
        vAddChannelValue(cBatch, c, K37_OBJ_GAIN, 2, 0, 0, PVT_ONOFF, (ucFlags >> 1) & 0x01);

        for (int32_t k = 0; k < static_cast<int32_t>(K37_INPUT_PEQ_BANDS); ++k)
        {
            const uint8_t* pb = p + IN_BANDS + BAND_RECORD_SIZE * static_cast<uint32_t>(k);
            const int32_t lType = lGet32(pb), lFreq = lGet32(pb + 4), lBandGain = lGet32(pb + 8),
                          lQ = lGet32(pb + 12);
            const uint8_t ucBypass = pb[16];
            cLines << "Filter " << k << " : Type=" << lType << ", Freq=" << CHundredths{lFreq}
                   << ", Gain=" << CHundredths{lBandGain} << ", Q=" << CHundredths{lQ}
                   << ", bypass=" << ucBypass << "\n";
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 4, k, 0, PVT_INTEGER, lType);
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 2, k, 0, PVT_FREQUENCY, lFreq);
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 1, k, 0, PVT_LEVEL, lBandGain);
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 3, k, 0, PVT_Q, lQ);
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 5, k, 0, PVT_ONOFF, ucBypass);
        }

        const uint8_t* pc = p + IN_COMPRESSOR;
        const int32_t lThreshold = lGet32(pc), lAttack = lGet32(pc + 4), lRelease = lGet32(pc + 8);
        const int32_t lKnee = lGet32(pc + 12), lRatio = lGet32(pc + 16);
        cLines << "Compressor : Threshold=" << CHundredths{lThreshold}
               << "dB, Attack=" << CThousandths{lAttack} << "ms, Release=" << CThousandths{lRelease}
               << "ms, Soft Knee=" << CHundredths{lKnee} << "dB, Ratio=" << lRatio << "\n";
        vAddChannelValue(cBatch, c, K37_OBJ_COMPRESSOR, 0, 0, 0, PVT_LEVEL,
                         lAddHeadroom(lThreshold, nGetMaxGain()));
        vAddChannelValue(cBatch, c, K37_OBJ_COMPRESSOR, 2, 0, 0, PVT_TIME, lAttack);
        vAddChannelValue(cBatch, c, K37_OBJ_COMPRESSOR, 3, 0, 0, PVT_TIME, lRelease);
        vAddChannelValue(cBatch, c, K37_OBJ_COMPRESSOR, 4, 0, 0, PVT_LEVEL, lKnee);
        vAddChannelValue(cBatch, c, K37_OBJ_COMPRESSOR, 1, 0, 0, PVT_PLAIN, lRatio);

        const int32_t lDelay = lGet32(p + IN_DELAY);
        cLines << "Delay = " << CThousandths{lDelay} << "ms\n";
        vAddChannelValue(cBatch, c, K37_OBJ_DELAY, 0, 0, 0, PVT_DELAY, lDelay);

        const uint8_t* ph = p + IN_HIGH_PASS;
        const int32_t lHPType = lGet32(ph), lHPFreq = lGet32(ph + 4);
        const uint8_t ucHPBypass = ph[8];
        cLines << "HPF : Type=" << lHPType << ", Freq=" << CHundredths{lHPFreq} << "Hz, Bypass=" << ucHPBypass
               << "\n";
        vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 4, 6, 0, PVT_INTEGER, lHPType);
        vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 2, 6, 0, PVT_FREQUENCY, lHPFreq);
        vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 5, 6, 0, PVT_ONOFF, ucHPBypass);

        for (int32_t b = 0; b < static_cast<int32_t>(K37_DEQ_BANDS); ++b)
            vAddDynEQBand(cBatch, cLines, c, b, p + IN_DEQ + DEQ_RECORD_SIZE * static_cast<uint32_t>(b));
        return true;
    }
    case K37_OBJ_GAIN:
        if (ulLength < 13)
            return false;
        vAddChannelValue(cBatch, c, K37_OBJ_GAIN, 0, 0, 0, PVT_LEVEL, lGet32(p));
        vAddChannelValue(cBatch, c, K37_OBJ_GAIN, 1, 0, 0, PVT_ONOFF, p[12] & 0x01);
        vAddChannelValue(cBatch, c, K37_OBJ_GAIN, 2, 0, 0, PVT_ONOFF, (p[12] >> 1) & 0x01);
        return false;
    case K37_OBJ_DELAY:
        if (ulLength < 4)
            return false;
        vAddChannelValue(cBatch, c, K37_OBJ_DELAY, 0, 0, 0, PVT_DELAY, lGet32(p));
        return false;
    case K37_OBJ_FILTER:
    {
        if (ulLength < 4)
            return false;
        const int32_t lBand = lGet32(p);
        if (lBand >= 0 && lBand < static_cast<int32_t>(K37_INPUT_PEQ_BANDS) && ulLength >= 21)
        {
            const int32_t lType = lGet32(p + 4), lFreq = lGet32(p + 8), lGain = lGet32(p + 12),
                          lQ = lGet32(p + 16);
            cLines << "Filter " << lBand << " : Type=" << lType << ", Freq=" << CHundredths{lFreq}
                   << ", Gain=" << CHundredths{lGain} << ", Q=" << CHundredths{lQ} << ", bypass=" << p[20]
                   << "\n";
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 4, lBand, 0, PVT_INTEGER, lType);
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 2, lBand, 0, PVT_FREQUENCY, lFreq);
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 1, lBand, 0, PVT_LEVEL, lGain);
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 3, lBand, 0, PVT_Q, lQ);
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 5, lBand, 0, PVT_ONOFF, p[20]);
        }
        else if (lBand == static_cast<int32_t>(K37_INPUT_PEQ_BANDS) && ulLength >= 13)
        {
            const int32_t lType = lGet32(p + 4), lFreq = lGet32(p + 8);
            cLines << "HPF : Type=" << lType << ", Freq=" << CHundredths{lFreq} << "Hz, Bypass=" << p[12]
                   << "\n";
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 4, lBand, 0, PVT_INTEGER, lType);
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 2, lBand, 0, PVT_FREQUENCY, lFreq);
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 5, lBand, 0, PVT_ONOFF, p[12]);
        }
        return false;
    }
    default:
        return false;
    }
}

bool CK37Device::bHandleOutputFrame(CReportedValueBatch& cBatch, CDiagnosticLines& cLines, int32_t c,
                                    int32_t lObject, int32_t ulMethod, uint32_t ulLength, const uint8_t* p)
{
    const uint32_t ulInputs = ulGetNumInputs();
    switch (lObject)
    {
    case K37_OBJ_CHANNEL:
    {
        if (ulMethod != K37_DEVICE_INFO)
            return false;
        const uint32_t ulMatrix = GAIN_RECORD_SIZE * ulInputs;
        if (ulLength < ulMatrix + OUTPUT_READBACK_TAIL)
        {
            cLines << "K37 output read-back of channel " << c << " refused: " << ulLength << " bytes\n";
            return false;
        }
        cLines << "CK37Device::bHandleChannelMessage channel = " << c << "\n";
        {
            for (uint32_t i = 0; i < ulInputs; ++i)
            {
                const uint8_t* pg = p + GAIN_RECORD_SIZE * i;
                const int32_t lGain = lGet32(pg);
                const int32_t lMute = pg[12] != 0 ? 1 : 0;
                cLines << "Matrix ch" << i << " = " << CHundredths{lGain} << ", mute = " << lMute << "\n";
                vAddChannelValue(cBatch, c, K37_OBJ_MATRIX, 0, m_ulDeviceId, static_cast<int32_t>(i),
                                 PVT_LEVEL, lGain);
                vAddChannelValue(cBatch, c, K37_OBJ_MATRIX, 1, m_ulDeviceId, static_cast<int32_t>(i),
                                 PVT_ONOFF, lMute);
            }
        }
        const uint8_t* pt = p + ulMatrix;

        for (int32_t k = 0; k < static_cast<int32_t>(K37_OUTPUT_PEQ_BANDS); ++k)
        {
            const uint8_t* pb = pt + OUT_BANDS + BAND_RECORD_SIZE * static_cast<uint32_t>(k);
            const int32_t lType = lGet32(pb), lFreq = lGet32(pb + 4), lGain = lGet32(pb + 8),
                          lQ = lGet32(pb + 12);
            cLines << "Filter " << k << " : Type=" << lType << ", Freq=" << CHundredths{lFreq}
                   << ", Gain=" << CHundredths{lGain} << ", Q=" << CHundredths{lQ} << ", Bypass=" << pb[16]
                   << ", Lock=" << pb[17] << "\n";
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 6, k, 0, PVT_INTEGER, pb[17]);
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 4, k, 0, PVT_INTEGER, lType);
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 2, k, 0, PVT_FREQUENCY, lFreq);
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 1, k, 0, PVT_LEVEL, lGain);
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 3, k, 0, PVT_Q, lQ);
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 5, k, 0, PVT_ONOFF, pb[16]);
        }

        const struct
        {
            uint32_t ulOffset;
            int32_t lBand;
            const char* pszName;
        } aPass[] = {{OUT_HIGH_PASS, 8, "HPF"}, {OUT_LOW_PASS, 9, "LPF"}};
        for (const auto& pass : aPass)
        {
            const uint8_t* pf = pt + pass.ulOffset;
            const int32_t lType = lGet32(pf), lFreq = lGet32(pf + 4);
            cLines << pass.pszName << " : Type=" << lType << ", Freq=" << CHundredths{lFreq}
                   << "Hz, Bypass=" << pf[8] << ", Lock=" << pf[9] << "\n";
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 6, pass.lBand, 0, PVT_INTEGER, pf[9]);
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 4, pass.lBand, 0, PVT_INTEGER, lType);
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 2, pass.lBand, 0, PVT_FREQUENCY, lFreq);
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 5, pass.lBand, 0, PVT_ONOFF, pf[8]);
        }

        for (int32_t b = 0; b < static_cast<int32_t>(K37_DEQ_BANDS); ++b)
            vAddDynEQBand(cBatch, cLines, c, b, pt + OUT_DEQ + DEQ_RECORD_SIZE * static_cast<uint32_t>(b));

        const uint8_t* pg = pt + OUT_GAIN;
        const int32_t lGain = lGet32(pg);
        cLines << "Gain = " << CHundredths{lGain} << ", Mute = " << (pg[12] & 0x01) << ", Lock=" << pg[13]
               << "\n";
        vAddChannelValue(cBatch, c, K37_OBJ_GAIN, 6, 0, 0, PVT_INTEGER, pg[13]);
        vAddChannelValue(cBatch, c, K37_OBJ_GAIN, 0, 0, 0, PVT_LEVEL, lGain);
        vAddChannelValue(cBatch, c, K37_OBJ_GAIN, 1, 0, 0, PVT_ONOFF, pg[12] & 0x01);
        vAddChannelValue(cBatch, c, K37_OBJ_GAIN, 2, 0, 0, PVT_ONOFF, (pg[12] >> 1) & 0x01);

        const uint8_t* pl = pt + OUT_LIMITER;
        const int32_t lThreshold = lGet32(pl), lAttack = lGet32(pl + 4), lRelease = lGet32(pl + 8);
        const int32_t lClip = lGet32(pl + 12), lClipRelease = lGet32(pl + 16), lAuto = lGet32(pl + 20);
        cLines << "Limiter : Threshold=" << CHundredths{lThreshold} << "dB, Attack=" << CThousandths{lAttack}
               << "ms, Release=" << CThousandths{lRelease} << "ms, ClipThreshold=" << CHundredths{lClip}
               << "dB, ClipRelease=" << CThousandths{lClipRelease} << "ms, Auto=" << lAuto
               << ", Lock=" << pl[24] << "\n";
        vAddChannelValue(cBatch, c, K37_OBJ_LIMITER, 7, 0, 0, PVT_INTEGER, pl[24]);
        vAddChannelValue(cBatch, c, K37_OBJ_LIMITER, 5, 0, 0, PVT_ONOFF, lAuto);
        vAddChannelValue(cBatch, c, K37_OBJ_LIMITER, 0, 0, 0, PVT_LEVEL,
                         lAddHeadroom(lThreshold, nGetMaxInputGain()));
        vAddChannelValue(cBatch, c, K37_OBJ_LIMITER, 1, 0, 0, PVT_TIME, lAttack);
        vAddChannelValue(cBatch, c, K37_OBJ_LIMITER, 2, 0, 0, PVT_INTEGER, lRelease);
        vAddChannelValue(cBatch, c, K37_OBJ_LIMITER, 3, 0, 0, PVT_LEVEL, lClip);
        vAddChannelValue(cBatch, c, K37_OBJ_LIMITER, 4, 0, 0, PVT_INTEGER, lClipRelease);

        const uint8_t* pd = pt + OUT_DELAY;
        const int32_t lDelay = lGet32(pd);
        cLines << "Delay = " << CThousandths{lDelay} << "ms, Lock=" << pd[8] << "\n";
        vAddChannelValue(cBatch, c, K37_OBJ_DELAY, 2, 0, 0, PVT_INTEGER, pd[8]);
        vAddChannelValue(cBatch, c, K37_OBJ_DELAY, 0, 0, 0, PVT_DELAY, lDelay);
        return true;
    }
    case K37_OBJ_GAIN:
        if (ulLength < 13)
            return false;
        cLines << "Set Gain ch" << c << " = " << CHundredths{lGet32(p)} << ", mute = " << (p[12] & 0x01)
               << "\n";
        vAddChannelValue(cBatch, c, K37_OBJ_GAIN, 0, 0, 0, PVT_LEVEL, lGet32(p));
        vAddChannelValue(cBatch, c, K37_OBJ_GAIN, 1, 0, 0, PVT_ONOFF, p[12] & 0x01);
        vAddChannelValue(cBatch, c, K37_OBJ_GAIN, 2, 0, 0, PVT_ONOFF, (p[12] >> 1) & 0x01);
        return false;
    case K37_OBJ_DELAY:
        if (ulLength < 4)
            return false;
        vAddChannelValue(cBatch, c, K37_OBJ_DELAY, 0, 0, 0, PVT_DELAY, lGet32(p));
        return false;
    case K37_OBJ_FILTER:
    {
        if (ulLength < 4)
            return false;
        const int32_t lBand = lGet32(p);
        if (lBand >= 0 && lBand < static_cast<int32_t>(K37_OUTPUT_PEQ_BANDS) && ulLength >= 22)
        {
            const int32_t lType = lGet32(p + 4), lFreq = lGet32(p + 8), lGain = lGet32(p + 12),
                          lQ = lGet32(p + 16);
            cLines << "Filter " << lBand << " : Type=" << lType << ", Freq=" << CHundredths{lFreq}
                   << ", Gain=" << CHundredths{lGain} << ", Q=" << CHundredths{lQ} << ", bypass=" << p[20]
                   << ", lock=" << p[21] << "\n";
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 4, lBand, 0, PVT_INTEGER, lType);
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 2, lBand, 0, PVT_FREQUENCY, lFreq);
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 1, lBand, 0, PVT_LEVEL, lGain);
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 3, lBand, 0, PVT_Q, lQ);
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 5, lBand, 0, PVT_ONOFF, p[20]);
        }
        else if ((lBand == 8 || lBand == 9) && ulLength >= 13)
        {
            const int32_t lType = lGet32(p + 4), lFreq = lGet32(p + 8);
            cLines << (lBand == 8 ? "HPF" : "LPF") << " : Type=" << lType << ", Freq=" << CHundredths{lFreq}
                   << "Hz, Bypass=" << p[12] << "\n";
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 4, lBand, 0, PVT_INTEGER, lType);
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 2, lBand, 0, PVT_FREQUENCY, lFreq);
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 5, lBand, 0, PVT_ONOFF, p[12]);
        }
        return false;
    }
    case K37_OBJ_LIMITER:
    {
        if (ulLength < 24)
            return false;
        const int32_t lThreshold = lGet32(p), lAttack = lGet32(p + 4), lRelease = lGet32(p + 8);
        const int32_t lClip = lGet32(p + 12), lClipRelease = lGet32(p + 16), lAuto = lGet32(p + 20);
        cLines << "Limiter : Threshold=" << CHundredths{lThreshold} << "dB, Attack=" << CThousandths{lAttack}
               << "ms, Release=" << CThousandths{lRelease} << "ms, ClipThreshold=" << CHundredths{lClip}
               << "dB, ClipRelease=" << CThousandths{lClipRelease} << "ms, Auto=" << lAuto << "\n";
        vAddChannelValue(cBatch, c, K37_OBJ_LIMITER, 5, 0, 0, PVT_ONOFF, lAuto);
        vAddChannelValue(cBatch, c, K37_OBJ_LIMITER, 0, 0, 0, PVT_LEVEL,
                         lAddHeadroom(lThreshold, nGetMaxInputGain()));
        vAddChannelValue(cBatch, c, K37_OBJ_LIMITER, 1, 0, 0, PVT_TIME, lAttack);
        vAddChannelValue(cBatch, c, K37_OBJ_LIMITER, 2, 0, 0, PVT_INTEGER, lRelease);
        vAddChannelValue(cBatch, c, K37_OBJ_LIMITER, 3, 0, 0, PVT_LEVEL, lClip);
        vAddChannelValue(cBatch, c, K37_OBJ_LIMITER, 4, 0, 0, PVT_INTEGER, lClipRelease);
        return false;
    }
    default:
        return false;
    }
}
