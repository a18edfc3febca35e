#pragma once
// A family's address space described once: rows of (channel kinds, object range, method range) with
// what a parameter there is (where its value lives, its kind, its range check, whether link groups
// copy it, whether an object's lock holds it, whether it asks the user, whether peers share it,
// whether it marks the active preset modified, how its message is built), and the family's hooks
// for what no row can hold. The command router (CParameterRouter) answers the core's command and
// query interface from it, so that a reference is decoded in one place instead of a switch in each
// operation.
//
// A family builds its table once (a function-local static) and every device of the family shares
// it: the accessors and hooks get the device they serve. Rows are searched in the order they were
// added and the first that holds a reference answers, so a row for a few methods goes before the row
// for the rest of its object. A reference no row holds is no parameter: nothing is read, changed,
// asked or shared.

#include "core/ExecuteFlags.h"
#include "core/ParamValue.h"

#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCommsMessage;
class CDevice;
class CProcObj;

class CParameterTable
{
public:
    // What a channel number names. The family's hook (fnChannelKind) says which kind each of its
    // channel numbers is; a row names the kinds it serves as a mask (ulKindBit). Kinds from
    // KIND_FAMILY on are the family's own.
    enum EChannelKind : int32_t
    {
        KIND_NONE = -1, // no such channel: no row holds it
        KIND_DEVICE = 0,
        KIND_INPUT = 1,
        KIND_OUTPUT = 2,
        KIND_MODULE = 3,
        KIND_LINK_GROUP = 4,
        KIND_SYSTEM_GROUP = 5,
        KIND_FAMILY = 8,
        KIND_LAST = 31,
    };
    static constexpr uint32_t ulKindBit(int32_t lKind)
    {
        return lKind >= 0 && lKind <= KIND_LAST ? 1u << lKind : 0u;
    }
    static constexpr uint32_t KINDS_CHANNEL = (1u << KIND_INPUT) | (1u << KIND_OUTPUT);

    // Row flags.
    enum ERowFlag : uint32_t
    {
        LINKABLE = 1u << 0,          // link groups copy the change (CDevice::bIsLinkableParam)
        LOCKABLE = 1u << 1,          // the object's own lock (a locked preset's flags) answers
                                     // CDevice::bIsParameterLocked
        ASKS_USER = 1u << 2,         // opens a window first (CDevice::bAsksUser)
        SHARED_WITH_PEERS = 1u << 3, // peer copies of the program get the change
        MARKS_PRESET = 1u << 4,      // a change marks the active preset modified
        LINKED_CHANNELS = 1u << 5,   // repeated on the channels linked with its channel (fnLinkedChannels)
        NOT_SENT = 1u << 6,          // applied to the model only, never sent, no tail (meters)
        UNLISTED = 1u << 7,          // a catch-all for references the family does not know: each use
                                     // is reported (fnUnlisted)
    };

    // An inclusive range of object or method numbers.
    struct Range
    {
        int32_t lFirst = INT32_MIN;
        int32_t lLast = INT32_MAX;
        constexpr bool bHolds(int32_t l) const { return l >= lFirst && l <= lLast; }
    };
    static constexpr Range ANY{INT32_MIN, INT32_MAX};
    static constexpr Range ONE(int32_t l) { return Range{l, l}; }

    struct Row
    {
        const char* pszName = ""; // for diagnostics and the tests' failing rows
        uint32_t ulKinds = 0;     // mask of ulKindBit
        Range cObject;
        Range cMethod;
        // The kind of value the row holds (PVT_*); PVT_EMPTY: whatever its object answers.
        int32_t lValueKind = PVT_EMPTY;
        uint32_t ulFlags = 0;
        // The family's lock options that refuse a change made here (to be sent) while the lock is
        // in force; 0: no lock option holds it.
        uint32_t ulLockOptions = 0;

        // Accessor: the processing object the reference names, or null (nothing there).
        std::function<CProcObj*(CDevice&, const ParamRef&)> fnObject;
        // A value no object holds (the device's own state); answers instead of the object.
        std::function<CParamValue(CDevice&, const ParamRef&)> fnGet;
        // A change no object takes (a channel function): applies it, true when anything changed.
        std::function<bool(CDevice&, const CParamValue&, CExecuteFlags)> fnApply;
        // Range check: the value (its reference naming the channel it is tried on) leaves the object
        // in range. Asked only while the object itself is in range: an object out of range takes any
        // change, so that it can be mended. Unset: every value is taken. An object row (cObjectRow)
        // tries the value on a copy of its object unless it is NOT_SENT; a family may set its own.
        std::function<bool(CDevice&, const CParamValue&)> fnInRange;
        // Message builder: the message carrying the change to the unit, once it is applied; unset:
        // the object's own (CProcObj::pcSetParameter). A LINKED_CHANNELS row always sends the
        // object's own, and has no rule before applying.
        std::function<std::unique_ptr<CCommsMessage>(CDevice&, const CParamValue&, CProcObj&)> fnBuildMessage;
        // Rules of the family no column holds, around the change of the named channel: before it is
        // applied (false: the change is dropped), after it is applied and before its message is
        // queued, and after the message is queued.
        std::function<bool(CDevice&, const CParamValue&, CExecuteFlags)> fnBeforeApply;
        std::function<void(CDevice&, const CParamValue&, CExecuteFlags)> fnAfterApply;
        std::function<void(CDevice&, const CParamValue&, CExecuteFlags)> fnAfterQueue;
        // The other values a change of the reference may change by such a rule, for its undo step
        // (CDevice::vAddUndoCompanions).
        std::function<void(CDevice&, const ParamRef&, std::vector<ParamRef>&)> fnUndoCompanions;

        bool bHas(uint32_t ulFlag) const { return (ulFlags & ulFlag) != 0; }
        bool bHolds(int32_t lKind, const ParamRef& cRef) const
        {
            return (ulKinds & ulKindBit(lKind)) != 0 && cObject.bHolds(cRef.ulObj) &&
                   cMethod.bHolds(cRef.ulMthd);
        }
    };

    // The family's answers that are not a row's.
    struct Hooks
    {
        // The kind of a channel number of the device (KIND_NONE: no such channel).
        std::function<int32_t(const CDevice&, int32_t lChannel)> fnChannelKind;
        // The channels that take a change of channel ulChannel with it, ascending, itself included.
        std::function<std::vector<uint32_t>(CDevice&, uint32_t ulChannel)> fnLinkedChannels;
        // The lock options in force on the device (0 while it is not locked).
        std::function<uint32_t(const CDevice&)> fnLockOptionsInForce;
        // A change made here (to be sent) to the named channel was refused; the user is told.
        std::function<void(CDevice&, const CParamValue&, const char* pszReason)> fnRefused;
        // A value out of range was refused (whoever made it), said on standard output.
        std::function<void(CDevice&, const CParamValue& cTried)> fnOutOfRange;
        // The controls showing a value follow it (a linked channel's copy).
        std::function<void(CDevice&, const CParamValue&)> fnUpdatePanels;
        // Queues a change's message to the unit (only for changes to be sent).
        std::function<void(CDevice&, std::unique_ptr<CCommsMessage>, CExecuteFlags)> fnQueue;
        // A change of a MARKS_PRESET row was applied.
        std::function<void(CDevice&)> fnMarkPresetModified;
        // A reference an UNLISTED row answered.
        std::function<void(const ParamRef&)> fnUnlisted;
    };

    CParameterTable() = default;
    explicit CParameterTable(Hooks cHooks) : m_cHooks(std::move(cHooks)) {}

    // ---- Row makers a family's table is written with
    // A channel row of processing objects on the channels of ulKinds, refused under ulLockOptions and
    // (unless NOT_SENT) when a value would take its object out of range.
    static Row cObjectRow(const char* pszName, uint32_t ulKinds, int32_t lObject, Range cMethods,
                          uint32_t ulLockOptions, CProcObj* (*pfnObject)(CDevice&, const ParamRef&),
                          uint32_t ulFlags);
    // A device row: methods of channel -1, read by fnGet (or holding nothing); Device is the family's
    // device class, whose devices alone the table serves.
    template <class Device>
    static Row cDeviceRow(const char* pszName, Range cMethods, uint32_t ulFlags,
                          std::function<CParamValue(Device&, const ParamRef&)> fnGet = nullptr)
    {
        Row r;
        r.pszName = pszName;
        r.ulKinds = ulKindBit(KIND_DEVICE);
        r.cMethod = cMethods;
        r.ulFlags = ulFlags;
        if (fnGet)
            r.fnGet = [fnGet](CDevice& d, const ParamRef& ref)
            { return fnGet(static_cast<Device&>(d), ref); };
        return r;
    }
    // The line every family says for a reference it does not know (a hook for fnUnlisted).
    static void vPrintUnhandled(const ParamRef& r);
    // The mark of the active preset for the families whose active-preset byte keeps the preset's number
    // (1-100, 0 while none is active) in bits 0-6 and the mark in bit 7 (a hook for
    // fnMarkPresetModified calls it). False clears the mark. True sets it on an active preset unless
    // the unit's own values are being applied (bApplying); when the device has a panel (asked only
    // then, fnHasPanel), the panel shows the preset's name (device method lNameMethod) again.
    static void vMarkActivePreset(CDevice& cDevice, uint8_t& ucActive, bool bModified, bool bApplying,
                                  bool (*fnHasPanel)(CDevice&), int32_t lNameMethod);

    // Appends a row (searched after every row added before it).
    void vAdd(Row cRow);
    // The rows that end every family's device references: the core's requests (1000-1002, 1003-1006
    // shared with peers, 1008), the read-again command lResyncMethod (shared; its value, both words
    // all ones, differs from every execution so that each one runs) and any other device method.
    void vAddCoreRequestRows(int32_t lResyncMethod);
    // The row that ends the channel references: any other on a channel of ulKinds, shared with peers.
    void vAddAnyOtherChannelRow(uint32_t ulKinds);
    // The first row that holds the reference on a channel of that kind, or null.
    const Row* pcFind(int32_t lKind, const ParamRef& cRef) const;
    size_t nRows() const { return m_vecRows.size(); }
    const Row& cRow(size_t n) const { return m_vecRows[n]; }
    const Hooks& cHooks() const { return m_cHooks; }

    // Rows that can never answer: one row before them holds every reference they hold. Names them,
    // for a family's test of its own table.
    std::vector<std::string> vecShadowedRows() const;

private:
    // Where each row holds, by channel kind, in the rows' order: a search walks these small entries of
    // its kind instead of the rows themselves (a row is a few hundred bytes of accessors and rules,
    // and a reported value is looked up several times on the comms thread).
    struct RowKey
    {
        Range cObject;
        Range cMethod;
        uint32_t ulRow = 0;
    };

    // The objects numbered from -1 on have lists of their own, by kind, of the keys that hold them (in
    // the rows' order): a family's objects are numbered small, and a lookup of one walks only the rows
    // of its object instead of every row of its kind. Other numbers walk the kind's whole list.
    static constexpr int32_t INDEXED_OBJECT_FIRST = -1;
    static constexpr size_t INDEXED_OBJECTS = 32;

    Hooks m_cHooks;
    std::vector<Row> m_vecRows;
    std::array<std::vector<RowKey>, KIND_LAST + 1> m_avecKeysByKind;
    std::array<std::array<std::vector<RowKey>, INDEXED_OBJECTS>, KIND_LAST + 1> m_aavecKeysByObject;
};
