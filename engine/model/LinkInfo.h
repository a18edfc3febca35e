#pragma once
// A channel or device link of the link manager: a change made on one member is repeated by the core
// on the others. The devices know nothing of these links; they live in the program and the system file.

#include "core/ParamValue.h"
#include "foundation/XPRect.h"
#include "foundation/XPString.h"

#include <cstdint>
#include <vector>

class CBaseControlPanel;
class CXPArchive;

enum : int32_t
{
    LINK_KIND_DEVICE = 0,
    LINK_KIND_CHANNEL = 1,
    LINK_KIND_OBJECT = 2,
    LINK_KIND_PARAMETER = 3,
};

enum : uint32_t
{
    LINK_FLAG_ALL = 0x0001,        // copy every parameter the device marks linkable
    LINK_FLAG_ALL_EXCEPT = 0x0002, // copy every channel parameter but the excluded objects
    LINK_FLAG_EXCL_IN_GAIN = 0x0004,
    LINK_FLAG_EXCL_IN_COMP = 0x0008,
    LINK_FLAG_EXCL_IN_EQ = 0x0010,
    LINK_FLAG_EXCL_IN_DELAY = 0x0020,
    LINK_FLAG_EXCL_IN_DEQ = 0x0040,
    LINK_FLAG_EXCL_MATRIX = 0x0080,
    LINK_FLAG_EXCL_OUT_GAIN = 0x0100,
    LINK_FLAG_EXCL_OUT_LIMITER = 0x0200,
    LINK_FLAG_EXCL_OUT_EQ = 0x0400,
    LINK_FLAG_EXCL_OUT_DELAY = 0x0800,
    LINK_FLAG_EXCL_OUT_DEQ = 0x1000,
    LINK_FLAG_EXCL_IN_GEQ = 0x2000,
};

inline constexpr int32_t LINK_ARCHIVE_VERSION = 1;

class CLinkInfo
{
public:
    explicit CLinkInfo(int32_t lKind);

    // Store: version 1, kind, count, members (28 bytes each), name, flags. Load: a record of another
    // version reads nothing more; a member of another version is added as an all-zero reference. A
    // record cut short (or with a count the data cannot hold) leaves the link as it was.
    void vSerialize(CXPArchive& ar);
    // One member: int32 version 1, then the six words.
    static void vSerializeMember(ParamRef& cRef, CXPArchive& ar);

    void vAddMember(const ParamRef& cRef);
    void vRemoveMember(uint32_t ulIndex);
    ParamRef cGetMember(uint32_t ulIndex) const;
    // Kind 0: a member has the device; kind 1: a member has the device and channel; else false.
    bool bContainsParameter(const ParamRef& cRef) const;
    // Repeats the change on the other members through g_pCore (links off, peers on).
    void vApplyToMembers(const CParamValue& cValue, std::vector<CXPRect>* pvecRects,
                         CBaseControlPanel* pPanel, bool bSend, bool bNoRepeatCheck);
    // Whether mode 2 excludes the object on the side (bInput) of the channel.
    bool bIsExcluded(int32_t lObj, bool bInput) const;

    // Members, in order.
    int32_t m_ulKind = LINK_KIND_DEVICE;
    std::vector<ParamRef> m_vecMembers;
    CXPString m_strName;
    uint32_t m_ulFlags = 0;
    // Tells this link from every other made in this run (not stored): an undo step finds the link
    // by it, never by an address that a link made after this one was deleted may take.
    uint64_t m_ullKey = 0;
};
