// Channel frames of a K37 device (channel 0 and above): acknowledgements, the full read-back of one
// channel and single-object reports, applied as K37ChannelFrameDecoder decoded them. Every value goes
// through the core's command interface with sending off, never straight into the settings image, so
// links and panels follow as for a user's change. A frame shorter than the layout it claims is ignored.

#include "devices/k37/K37Device.h"
#include "core/ReportedValueCheck.h"
#include "foundation/ByteOrder.h"
#include "foundation/DiagnosticLines.h"

#include "devices/k37/K37ReportCheck.h"
#include "devices/common/ReportedValueBatch.h"
#include "devices/common/MatchedRequestKeep.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

namespace
{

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

    CObjectCopies() = default;

    // The copy under cKey, made from pcObject when there is none yet; null when pcObject is null or
    // not an object that is copied.
    CProcObj* pcGet(const Key& cKey, CProcObj* pcObject)
    {
        for (auto& [k, cCopy] : m_vecCopies)
            if (k == cKey)
                return pcBase(cCopy);
        if (!pcObject)
            return nullptr;
        // The object number names the type the model keeps there: one exact check instead of a cast to
        // each type in turn (a read-back makes a score of copies); anything else takes the casts below.
        CProcObj* pcCopy = nullptr;
        switch (cKey.first)
        {
        case K37_OBJ_FILTER:
            pcCopy = pcAddIfExactly<CFilterObj>(cKey, pcObject);
            break;
        case K37_OBJ_DYN_EQ:
            pcCopy = pcAddIfExactly<CDEQObj>(cKey, pcObject);
            break;
        case K37_OBJ_LIMITER:
            pcCopy = pcAddIfExactly<CLimiterObj>(cKey, pcObject);
            break;
        case K37_OBJ_DELAY:
            pcCopy = pcAddIfExactly<CDelayObj>(cKey, pcObject);
            break;
        case K37_OBJ_COMPRESSOR:
            pcCopy = pcAddIfExactly<CCompressorObj>(cKey, pcObject);
            break;
        default:
            break;
        }
        if (pcCopy)
            return pcCopy;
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
    template <class T> CProcObj* pcAddIfExactly(const Key& cKey, CProcObj* pcObject)
    {
        return typeid(*pcObject) == typeid(T) ? pcAdd<T>(cKey, *static_cast<T*>(pcObject)) : nullptr;
    }
    template <class T> CProcObj* pcAdd(const Key& cKey, const T& cObject)
    {
        // The block is taken with the first copy: a single change of an object that is not copied
        // (a gain, a mute) takes none, and its check stays clear of the heap.
        if (m_vecCopies.capacity() == 0)
            m_vecCopies.reserve(24);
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
// as well, checked once all values are through: read-backs (after bClampReadBack), single reports,
// and the reports of wall remotes and other device messages.
bool bReportedValuesValid(CK37Device& d, int32_t c, const std::vector<CParamValue>& vecValues,
                          bool bAllObjects)
{
    CK37ProcObjSet& s = d.m_cCurrentSettings;
    const uint32_t ulInputs = K37_NUM_INPUTS;
    std::optional<CGainObj> cGain;
    // The matrix gains from each input to this output, copied when first reported.
    std::array<std::optional<CGainObj>, K37_NUM_INPUTS> acMatrix;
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
        {
            if (static_cast<uint32_t>(c) < ulInputs || r.ulExData2 < 0 ||
                static_cast<uint32_t>(r.ulExData2) >= ulInputs)
                return false;
            std::optional<CGainObj>& cMatrix = acMatrix[static_cast<size_t>(r.ulExData2)];
            if (!cMatrix)
                cMatrix = s.m_cMatrixGain[static_cast<uint32_t>(r.ulExData2) * K37_NUM_OUTPUTS +
                                          (static_cast<uint32_t>(c) - ulInputs)];
            cMatrix->pcSetParameter(v, false);
            break;
        }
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
    for (const std::optional<CGainObj>& o : acMatrix)
        bValid = bValid && (!o || o->bIsValid());
    return bValid && cCopies.bAllValid();
}

// A read-back reports a whole channel, and a unit that was never set up reports zeros there. Values
// merely out of range are pulled into it (with a log line), so that the unit still syncs and nothing
// it reports can make a saved system refuse to open; the values of an object are rewritten only when
// the object would otherwise leave its range. What no object can hold (a type that does not exist,
// a switch neither on nor off) is left as reported, for the check to refuse the frame. True when every
// copied object took the values as reported and stayed in range: the check then need not try them on
// copies again (the same values on copies of the same objects, in the same order).
bool bClampReadBack(CK37Device& d, int32_t c, std::vector<CParamValue>& vecValues)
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
    if (cCopies.bAllValid())
        return true;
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
        return false;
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
    return false;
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

std::shared_ptr<const CChannelFrameDecoder> CK37Device::pcMakeChannelFrameDecoder()
{
    return std::make_shared<const CK37ChannelFrameDecoder>(m_ulDeviceId, ulGetNumInputs(), ulGetNumChannels(),
                                                           ulGetMaxChannels(), nGetMaxGain(),
                                                           nGetMaxInputGain());
}

bool CK37Device::bApplyPreparedChannelFrame(CPreparedChannelFrame& cFrame)
{
    // Only this family's decoder prepares this device's frames.
    auto* pcFrame = dynamic_cast<CK37ChannelFrameDecoder::CFrame*>(&cFrame);
    return pcFrame && bApplyDecodedFrame(*pcFrame);
}

bool CK37Device::bApplyDecodedFrame(CK37ChannelFrameDecoder::CFrame& cFrame)
{
    // The decoder's lines, written out together once the frame is decoded (unless written already).
    cFrame.vWriteLines();
    if (cFrame.m_bAck)
        return true;
    if (!cFrame.m_bChannel)
        return false;
    // A read-back cut short leaves its request to go again (the header names the channel, so a late
    // read-back of another channel never matches it).
    if (cFrame.m_bCutShort && bKeepRequestUnlessItemAnswered(*this, true, {}))
        return false;
    const int32_t lChannel = cFrame.m_lChannel;
    const int32_t lObject = cFrame.m_lObject;

    // The frame was decoded first and its values collected; only when they all leave valid objects are
    // they executed, in the same order. A device that reports impossible values (a gain word of
    // 0x7FFFFFFF, a filter type no band has) is refused whole and the last good settings stay: the
    // values would otherwise reach the image, linked channels and the panels unchecked. A refused
    // read-back still answers the request, as a refused section does.
    CReportedValueBatch& cBatch = cFrame.m_cBatch;
    const bool bReadBack = lObject == K37_OBJ_CHANNEL;
    // A value the model holds already would change nothing, and nearly every value of a unit's
    // read-back is one (a saved system taken online, a unit read again after a lost link): such values
    // are left out before anything is tried on copies. A value of an object out of range is not left
    // out, so that the check below pulls the object into range as before. (An object's values come one
    // after another, and each object number has one accessor: its range is looked at once for them.)
    // The values' current ones are read from that object too: no row of a read-back's objects has a
    // getter of its own, so the parameter query would read them there, after finding the row and the
    // object again for each value (a fifth of a read-back's work, when nearly every value is held).
    std::optional<ParamRef> cObjectAsked;
    const CProcObj* pcObjectAsked = nullptr;
    cBatch.nDropHeldRun(
        [&](const CParamValue& v, const CExecuteFlags&)
        {
            ParamRef r = v.m_cParamRef;
            r.ulMthd = 0;
            if (!cObjectAsked || cObjectAsked->ulChIdx != r.ulChIdx || cObjectAsked->ulObj != r.ulObj ||
                cObjectAsked->ulExData1 != r.ulExData1 || cObjectAsked->ulExData2 != r.ulExData2 ||
                cObjectAsked->ulDeviceId != r.ulDeviceId)
            {
                pcObjectAsked = pcResolveObject(v.m_cParamRef);
                if (pcObjectAsked && !pcObjectAsked->bIsValid())
                    pcObjectAsked = nullptr;
                cObjectAsked = r;
            }
            return pcObjectAsked && bIsReportedValueCurrent(*this, v, EXECUTE_DEVICE_REPORT,
                                                            pcObjectAsked->cGetParameter(v.m_cParamRef));
        });
    const bool bCopiesChecked = bReadBack && bClampReadBack(*this, lChannel, cBatch.vecGetValues());
    bool bApplied = false;
    // The routing wizard's window keeps the mode for as long as it is shown: a frame that arrives
    // meanwhile leaves the flag as it found it.
    const bool bWizardKeepsMode = m_bKeepRoutingMode;
    {
        const CK37FrameCheckedScope cChecked;
        bApplied = cBatch.bApplyIfValid(
            [&](const std::vector<CParamValue>& vecValues)
            { return bReportedValuesValid(*this, lChannel, vecValues, !bCopiesChecked); },
            [&](const CParamValue& v)
            {
                m_bApplyingReadBack = bReadBack;
                // A read-back's matrix gains keep the routing mode.
                m_bKeepRoutingMode = bWizardKeepsMode || (bReadBack && v.m_cParamRef.ulObj == K37_OBJ_MATRIX);
                vExecuteReported(v);
            });
    }
    m_bKeepRoutingMode = bWizardKeepsMode;
    m_bApplyingReadBack = false;
    if (!bApplied)
        std::printf("K37 channel %d object %d report refused: values out of range\n", lChannel, lObject);
    // The unit acknowledges a value change of ours with the change's own header; a report it sends
    // by itself when a value changes on the unit bears the same header (channel, object, method 0)
    // but the object's report layout. Such a report is no answer: the change waits on for its
    // acknowledgement (and goes again when the wait runs out), while the report's values, the
    // unit's own, are applied as any report's.
    if (!cFrame.m_bReply)
        bKeepRequestPastUnitReport(*this);
    return cFrame.m_bReply;
}
