#pragma once
// The rule a device target holds after every frame a unit sends and every change made to a device:
// a value from outside is clamped or refused before it enters the model, so every processing object
// of every channel stays in range (CProcObj::bIsValid). The objects are the ones the rows of the
// family's parameter table name: each channel the table's kind hook knows, each row with an object
// accessor that serves that kind, and every band (ulExData1) and matrix input (ulExData2) word that
// names an object of its own. The counters of a settings transfer stay within their totals too. A
// failure names the channel, object, band, input and row (or the counters), says what came just
// before (fnWhat prints it), and aborts.

#include "core/Device.h"
#include "core/FrameWalker.h"
#include "core/ParamValue.h"
#include "devices/common/ParameterTableDevice.h"
#include "foundation/XPString.h"
#include "model/ProcObj.h"

#include <concepts>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace fuzzvalid
{
// Band and input words tried for each row and channel when a device's objects are first listed.
inline constexpr int32_t INDEX_WORDS = 64;

struct CNamedObject
{
    ParamRef cRef;
    const CParameterTable::Row* pcRow = nullptr;
};

// One reference for each object the rows name on d's channels (the first one that reaches it).
inline std::vector<CNamedObject> vecListObjects(CParameterTableDevice& d)
{
    std::vector<CNamedObject> vecObjects;
    std::set<const CProcObj*> setSeen;
    const CParameterRouter& cRouter = d.cGetParameterRouter();
    const CParameterTable& cTable = cRouter.cGetTable();
    const int32_t lChannels = static_cast<int32_t>(d.ulGetMaxChannels());
    for (int32_t c = 0; c < lChannels; ++c)
    {
        ParamRef r;
        r.ulDeviceId = d.m_ulDeviceId;
        r.ulChIdx = c;
        const uint32_t ulKind = CParameterTable::ulKindBit(cRouter.lGetKind(r));
        for (size_t n = 0; n < cTable.nRows(); ++n)
        {
            const CParameterTable::Row& cRow = cTable.cRow(n);
            if (!cRow.fnObject || (cRow.ulKinds & ulKind) == 0 || cRow.cObject.lFirst != cRow.cObject.lLast)
                continue;
            r.ulObj = cRow.cObject.lFirst;
            r.ulMthd = cRow.cMethod.bHolds(0) ? 0 : cRow.cMethod.lFirst;
            for (int32_t b = 0; b < INDEX_WORDS; ++b)
                for (int32_t k = 0; k < INDEX_WORDS; ++k)
                {
                    r.ulExData1 = b;
                    r.ulExData2 = k;
                    const CProcObj* pcObject = cRow.fnObject(d, r);
                    if (pcObject && setSeen.insert(pcObject).second)
                        vecObjects.push_back({r, &cRow});
                }
        }
    }
    return vecObjects;
}

// The list of d's objects, made once per device and model (the rows' accessors are asked again at
// every check, so the list holds references, not objects).
inline const std::vector<CNamedObject>& vecObjectsOf(CParameterTableDevice& d)
{
    static std::map<std::pair<const CDevice*, int32_t>, std::vector<CNamedObject>> s_mapLists;
    const auto cKey = std::make_pair(static_cast<const CDevice*>(&d), d.m_ulModelId);
    auto it = s_mapLists.find(cKey);
    if (it == s_mapLists.end())
        it = s_mapLists.emplace(cKey, vecListObjects(d)).first;
    return it->second;
}

// The counters every device keeps of a settings transfer stay within the totals they count towards:
// the sections a send has had answered (whose share of the total is shown), and the replies of a
// read while it runs (the read ends when they reach its total).
template <class FnWhat>
requires std::invocable<FnWhat&>
void vCheckCounters(CDevice& d, FnWhat&& fnWhat)
{
    const bool bSections = d.m_ulNetSectionsReceived <= d.m_ulNetSectionsExpected;
    const bool bLoad = !d.m_bBulkLoad || d.m_ulLoadReceived <= d.m_ulLoadExpected;
    if (bSections && bLoad)
        return;
    std::fprintf(stderr, "device model %d: %u of %u sections answered, %u of %u replies read%s ",
                 d.m_ulModelId, d.m_ulNetSectionsReceived, d.m_ulNetSectionsExpected, d.m_ulLoadReceived,
                 d.m_ulLoadExpected, d.m_bBulkLoad ? " (reading)" : "");
    fnWhat();
    std::fprintf(stderr, "\n");
    std::abort();
}

// Aborts, naming the object and what came before (fnWhat), when an object of d is out of range or a
// counter past its total.
template <class FnWhat>
requires std::invocable<FnWhat&>
void vCheckObjectsValid(CParameterTableDevice& d, FnWhat&& fnWhat)
{
    for (const CNamedObject& cNamed : vecObjectsOf(d))
    {
        const CProcObj* pcObject = cNamed.pcRow->fnObject(d, cNamed.cRef);
        if (!pcObject || pcObject->bIsValid())
            continue;
        const ParamRef& r = cNamed.cRef;
        std::fprintf(stderr,
                     "device model %d: channel %d object %d (band %d, input %d; row \"%s\") out of range ",
                     d.m_ulModelId, r.ulChIdx, r.ulObj, r.ulExData1, r.ulExData2, cNamed.pcRow->pszName);
        fnWhat();
        std::fprintf(stderr, "\n");
        std::abort();
    }
    vCheckCounters(d, fnWhat);
}

// For a family whose channels are not rows of a parameter table: its own check of every object of
// its settings (the system file's), which names what fails; aborts with that and fnWhat's words.
template <class FnWhat>
requires std::invocable<FnWhat&>
void vCheckSettingsValid(CDevice& d, FnWhat&& fnWhat)
{
    CXPString strError;
    if (d.bValidateLoadedSettings(strError))
        return;
    std::fprintf(stderr, "device model %d out of range ", d.m_ulModelId);
    fnWhat();
    std::fprintf(stderr, ":\n%s\n", strError.sGetString().c_str());
    std::abort();
}

// What came before, in words: a unit's frame, or a change made to the device (by a control, a link,
// a peer or a unit).
inline auto fnAfterFrame(const CFrameView& f)
{
    return [&f]
    {
        std::fprintf(stderr, "after a frame of channel %d, object %d, method %d, %u bytes", f.lChannel,
                     f.lObject, f.lMethod, f.ulLength);
    };
}
inline auto fnAfterChange(const CParamValue& v)
{
    return [&v]
    {
        const ParamRef& r = v.m_cParamRef;
        std::fprintf(
            stderr,
            "after a change of channel %d, object %d, method %d, band %d, input %d to kind %d, %u / %d",
            r.ulChIdx, r.ulObj, r.ulMthd, r.ulExData1, r.ulExData2, v.ulValueType, v.ulValue, v.lValue);
    };
}

inline void vCheckObjectsValid(CParameterTableDevice& d, const CFrameView& f)
{
    vCheckObjectsValid(d, fnAfterFrame(f));
}
inline void vCheckObjectsValid(CParameterTableDevice& d, const CParamValue& v)
{
    vCheckObjectsValid(d, fnAfterChange(v));
}
} // namespace fuzzvalid
