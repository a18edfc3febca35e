/*
 * Keeps an ordered list of parameter references as one link, stores and loads it, and repeats a
 * change made on one member on the others. vApplyToMembers takes the changed value, skips the
 * member it came from, and hands the core a readdressed copy for each other member that the flags
 * or the parameter's type let through; bIsExcluded settles the choice by object for it. Loading
 * gathers the whole record in locals and assigns the fields last, so a failed read cannot leave
 * half a link.
 */
#include "model/LinkInfo.h"

#include "core/Core.h"
#include "core/Device.h"
#include "foundation/PlatformServices.h"
#include "foundation/XPArchive.h"

#include <atomic>
#include <algorithm>
#include <utility>

namespace
{
// Seven 32-bit words, the member's version and its six fields: 7 * 4 = 28.
constexpr uint64_t LINK_MEMBER_BYTES = 28;
constexpr int32_t GAIN_OBJECT = 0;
constexpr int32_t GAIN_METHOD_NOT_LINKED = 2;
constexpr uint32_t PARAM_TYPE_LINKABLE = 1;
constexpr uint32_t PARAM_TYPE_NOT_ON_LINKED = 8;
} // namespace

CLinkInfo::CLinkInfo(int32_t lKind) : m_ulKind(lKind)
{
    // Counting from 1 leaves 0 free to mean "no link" in CModelObjectFactory::ullGetLinkKey. The
    // counter is atomic, so links made on different threads still get different keys.
    static std::atomic<uint64_t> s_ullNextKey{1};
    m_ullKey = s_ullNextKey++;
}

void CLinkInfo::vSerializeMember(ParamRef& cRef, CXPArchive& ar)
{
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(1);
        for (int32_t v :
             {cRef.ulDeviceId, cRef.ulChIdx, cRef.ulObj, cRef.ulMthd, cRef.ulExData1, cRef.ulExData2})
            ar.vWriteInt32(v);
        return;
    }
    int32_t lVersion = 0;
    if (!ar.bReadInt32(lVersion) || lVersion != 1)
        return;
    // The words are read into a copy and handed over only if the archive is still good, so a short
    // read never leaves a mix of old and new words in cRef.
    ParamRef cRead = cRef;
    for (int32_t* p :
         {&cRead.ulDeviceId, &cRead.ulChIdx, &cRead.ulObj, &cRead.ulMthd, &cRead.ulExData1, &cRead.ulExData2})
        ar.bReadInt32(*p);
    if (ar.bIsGood())
        cRef = cRead;
}

void CLinkInfo::vSerialize(CXPArchive& ar)
{
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(LINK_ARCHIVE_VERSION);
        ar.vWriteInt32(m_ulKind);
        ar.vWriteInt32(static_cast<int32_t>(m_vecMembers.size()));
        for (ParamRef& cRef : m_vecMembers)
            vSerializeMember(cRef, ar);
        m_strName.vSerialize(ar);
        ar.vWriteUInt32(m_ulFlags);
        return;
    }

    int32_t lVersion = 0;
    if (!ar.bReadInt32(lVersion) || lVersion != LINK_ARCHIVE_VERSION)
        return;
    int32_t lKind = m_ulKind;
    int32_t lCount = 0;
    ar.bReadInt32(lKind);
    // The check below widens the count to 64 bits before it multiplies: in 32 bits 1073741824 * 4
    // would wrap to 0 and pass.
    ar.bReadInt32(lCount);
    // Every member takes at least its version word; a count the data cannot hold is corrupt.
    if (lCount < 0 || static_cast<uint64_t>(lCount) * 4 > ar.ullGetRemaining())
        ar.vSetFailed();
    if (!ar.bIsGood())
        return;
    std::vector<ParamRef> vecMembers;
    // Reserves for no more members than the remaining bytes could hold. With 280 bytes left, a
    // count of 60 passes the check above (240 bytes), but room is made for only 280 / 28 + 1 = 11.
    vecMembers.reserve(
        std::min<uint64_t>(static_cast<uint64_t>(lCount), ar.ullGetRemaining() / LINK_MEMBER_BYTES + 1));
    for (int32_t i = 0; i < lCount && ar.bIsGood(); ++i)
    {
        // A fresh reference for each turn: vSerializeMember leaves it untouched on another
        // version, and a reused one would then repeat the member before it.
        ParamRef cRef;
        vSerializeMember(cRef, ar);
        vecMembers.push_back(cRef);
    }
    CXPString strName = m_strName;
    strName.vSerialize(ar);
    uint32_t ulFlags = m_ulFlags;
    ar.bReadUInt32(ulFlags);
    if (!ar.bIsGood())
        return;
    m_ulKind = lKind;
    m_vecMembers = std::move(vecMembers);
    m_strName = strName;
    m_ulFlags = ulFlags;
}

void CLinkInfo::vAddMember(const ParamRef& cRef)
{
    m_vecMembers.push_back(cRef);
}

void CLinkInfo::vRemoveMember(uint32_t ulIndex)
{
    // An index past the end is ignored. The members behind the removed one move down by one, so
    // indexes held by a caller go stale.
    if (ulIndex < m_vecMembers.size())
        m_vecMembers.erase(m_vecMembers.begin() + ulIndex);
}

ParamRef CLinkInfo::cGetMember(uint32_t ulIndex) const
{
    return ulIndex < m_vecMembers.size() ? m_vecMembers[ulIndex] : ParamRef{};
}

bool CLinkInfo::bContainsParameter(const ParamRef& cRef) const
{
    for (const ParamRef& m : m_vecMembers)
    {
        if (m_ulKind == LINK_KIND_DEVICE && m.ulDeviceId == cRef.ulDeviceId)
            return true;
        if (m_ulKind == LINK_KIND_CHANNEL && m.ulDeviceId == cRef.ulDeviceId && m.ulChIdx == cRef.ulChIdx)
            return true;
    }
    return false;
}

bool CLinkInfo::bIsExcluded(int32_t lObj, bool bInput) const
{
    struct CExclusion
    {
        uint32_t ulFlag;
        int32_t lObj;
        int iSide; // 0 input, 1 output, 2 either
    };
    static constexpr CExclusion s_acExclusions[] = {
        {LINK_FLAG_EXCL_IN_GAIN, 0, 0},  {LINK_FLAG_EXCL_IN_COMP, 5, 0},   {LINK_FLAG_EXCL_IN_EQ, 3, 0},
        {LINK_FLAG_EXCL_IN_DELAY, 2, 0}, {LINK_FLAG_EXCL_IN_DEQ, 6, 0},    {LINK_FLAG_EXCL_IN_GEQ, 11, 0},
        {LINK_FLAG_EXCL_MATRIX, 1, 2},   {LINK_FLAG_EXCL_OUT_GAIN, 0, 1},  {LINK_FLAG_EXCL_OUT_LIMITER, 4, 1},
        {LINK_FLAG_EXCL_OUT_EQ, 3, 1},   {LINK_FLAG_EXCL_OUT_DELAY, 2, 1}, {LINK_FLAG_EXCL_OUT_DEQ, 6, 1},
    };
    // The flag, the object and the side must all match. Object 3 on an input is excluded by
    // LINK_FLAG_EXCL_IN_EQ alone, on an output by LINK_FLAG_EXCL_OUT_EQ alone; side 2 ignores
    // bInput.
    for (const CExclusion& e : s_acExclusions)
        if ((m_ulFlags & e.ulFlag) && e.lObj == lObj && (e.iSide == 2 || (e.iSide == 0) == bInput))
            return true;
    return false;
}

void CLinkInfo::vApplyToMembers(const CParamValue& cValue, std::vector<CXPRect>* pvecRects,
                                CBaseControlPanel* pPanel, bool bSend, bool bNoRepeatCheck)
{
    CCore* pCore = g_pCore;
    if (m_vecMembers.empty() || !pCore)
        return;
    CDevice* pFirst = pCore->pcGetDevice(m_vecMembers.front().ulDeviceId);
    if (!pFirst)
        return;
    // The input count and the parameter type come from the first member's device and are used for
    // all members, whichever one was changed.
    const uint32_t ulInputs = pFirst->ulGetNumInputs();
    if (m_ulKind != LINK_KIND_DEVICE && m_ulKind != LINK_KIND_CHANNEL)
        return;
    const ParamRef& cRef = cValue.m_cParamRef;
    // This test stands before the flags are looked at, so this method is not repeated in either
    // mode.
    if (cRef.ulObj == GAIN_OBJECT && cRef.ulMthd == GAIN_METHOD_NOT_LINKED)
        return;
    const uint32_t ulParamType = pFirst->ulGetParamType(cRef);
    // The notice is for the user's own change; a value a device reports on the comms thread must
    // never open a window there. The change runs under the core's lock, which the box must not
    // hold while it waits for the user: it is shown once the change is done.
    if (m_ulKind == LINK_KIND_DEVICE && (ulParamType & PARAM_TYPE_NOT_ON_LINKED) && !pCore->bIsCommsThread())
        pCore->vPostToMainThread(
            [] { bShowMessageBox(CXPString("This function will not be executed on linked devices"), 0); });

    for (const ParamRef& m : m_vecMembers)
    {
        // Skips the member the change came from. In a channel link the channel must match too, so
        // another channel of the same device still gets the copy.
        if (m.ulDeviceId == cRef.ulDeviceId && (m_ulKind == LINK_KIND_DEVICE || m.ulChIdx == cRef.ulChIdx))
            continue;
        bool bCopy = false;
        // Channels below the input count are inputs: with 4 inputs, channel 2 is an input and
        // channel 5 an output. A channel of -1 has no side to test, so the parameter's type
        // decides.
        if ((m_ulFlags & LINK_FLAG_ALL_EXCEPT) && cRef.ulChIdx != -1)
            bCopy = !bIsExcluded(cRef.ulObj, static_cast<uint32_t>(cRef.ulChIdx) < ulInputs);
        else
            bCopy = (ulParamType & PARAM_TYPE_LINKABLE) != 0;
        if (!bCopy)
            continue;
        CParamValue cCopy = cValue;
        cCopy.m_cParamRef.ulDeviceId = m.ulDeviceId;
        // A device link keeps the channel of the change: channel 3 of one device goes to channel 3
        // of the next. A channel link takes the member's own channel.
        if (m_ulKind == LINK_KIND_CHANNEL)
            cCopy.m_cParamRef.ulChIdx = m.ulChIdx;
        pCore->ulExecuteCommand(
            cCopy, pvecRects, pPanel,
            CExecuteFlags{.bSend = bSend, .bNoRepeatCheck = bNoRepeatCheck, .bPeers = true});
    }
}
