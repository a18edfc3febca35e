#pragma once
// The command router of one device over its family's parameter table (ParameterTable.h): what the
// core's command and query interface asks of a device (CDevice::ulExecuteCommand for a parameter,
// cGetParameter, bAsksUser, bIsLinkableParam, bIsParameterLocked, bIsParameterSharedWithPeers),
// answered from the row that holds the reference instead of a switch in each operation.
//
// A change (bExecute) runs the same road for every family: the row found, the change repeated on
// the linked channels where the row says so, each channel's change refused by the lock options (a
// change to be sent) or by the row's range check, applied to its object (the named channel's with
// its message), the row's rules around it, the message queued, and the active preset marked.
// References come from controls, links, peers and units alike: a reference no row holds changes and
// answers nothing.
//
// The router holds no state of its own beyond the device and the table: it runs on whatever thread
// calls the device, under the locks that caller holds. It is written with the table
// (ParameterTable.cpp): a change finds its row and runs its road in one place.

#include "devices/common/ParameterTable.h"

class CParameterRouter
{
public:
    CParameterRouter(const CParameterTable& cTable, CDevice& cDevice) : m_cTable(cTable), m_cDevice(cDevice)
    {
    }
    CParameterRouter(const CParameterRouter&) = delete;
    CParameterRouter& operator=(const CParameterRouter&) = delete;

    // The family's table the router answers from.
    const CParameterTable& cGetTable() const { return m_cTable; }
    // The kind of the reference's channel (the family's hook; KIND_NONE without one).
    int32_t lGetKind(const ParamRef& cRef) const;
    // The row that holds the reference on this device, or null: no such parameter.
    const CParameterTable::Row* pcFind(const ParamRef& cRef) const;
    // The processing object the reference names, or null.
    CProcObj* pcGetObject(const ParamRef& cRef) const;

    // The value: the row's own read, else its object's; empty where nothing is.
    CParamValue cGetParameter(const ParamRef& cRef) const;
    bool bAsksUser(const ParamRef& cRef) const;
    bool bIsLinkable(const ParamRef& cRef) const;
    // The object's own lock holds it (LOCKABLE rows).
    bool bIsLocked(const ParamRef& cRef) const;
    bool bIsSharedWithPeers(const ParamRef& cRef) const;
    // The lock options in force refuse a change of the reference made here (bSend).
    bool bIsRefusedByLock(const ParamRef& cRef, bool bSend) const;

    // Executes a change of a parameter (not a device command): false when no row holds the
    // reference, true when a row took it, whether or not anything changed.
    bool bExecute(const CParamValue& cValue, CExecuteFlags cFlags);

private:
    bool bIsRefusedByLock(const CParameterTable::Row& cRow, bool bSend) const;
    // The value tried on cRef's channel would take its object out of range (said through the hook).
    bool bIsOutOfRange(const CParameterTable::Row& cRow, const CParamValue& cValue,
                       const ParamRef& cRef) const;
    // Either refusal for the change cValue makes on the channel cRef names; the user is told of a
    // change to be sent of the channel the value names.
    bool bIsRefused(const CParameterTable::Row& cRow, const CParamValue& cValue, const ParamRef& cRef,
                    bool bSend) const;
    // Applies the value to the row's object on the named channel and on its linked channels
    // (CLinkedChannelFanOut, whose named channel builds the object's own message: the rules before
    // applying and the message builder serve rows that are not repeated on linked channels): pcMessage
    // receives the named channel's message. True when any channel changed.
    bool bApplyToObjects(const CParameterTable::Row& cRow, const CParamValue& cValue, CExecuteFlags cFlags,
                         std::unique_ptr<CCommsMessage>& pcMessage);
    // The value repeated on vecChannels, the linked channels of the one it names (with it).
    bool bFanOut(const CParamValue& cValue, CExecuteFlags cFlags, const std::vector<uint32_t>& vecChannels,
                 std::unique_ptr<CCommsMessage>& pcMessage);

    const CParameterTable& m_cTable;
    CDevice& m_cDevice;
};
