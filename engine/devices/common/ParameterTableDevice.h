#pragma once
// A device whose parameters are its family's table's rows (ParameterTable.h): it holds the router
// over the table and answers from it, in this one place, what the core's command and query
// interface asks of a parameter: its value, whether it asks the user, whether link groups copy it,
// whether its object's lock holds it, whether peers share it and whether its object hides it. A
// family overrides only where it has a rule of its own around the rows (device commands answered
// before the rows, a query refused for the device's own references).

#include "core/DSPDevice.h"
#include "devices/common/ParameterRouter.h"

#include <span>
#include <vector>

class CParameterTableDevice : public CDSPDevice
{
public:
    // Every reference is a row's change; a family with device commands of its own answers those
    // first. Always 0.
    uint32_t ulExecuteCommand(const CParamValue& cValue, CExecuteFlags cFlags) override
    {
        m_cParams.bExecute(cValue, cFlags);
        return 0;
    }
    CParamValue cGetParameter(const ParamRef& cRef) override { return m_cParams.cGetParameter(cRef); }
    bool bAsksUser(const ParamRef& cRef) const override { return m_cParams.bAsksUser(cRef); }
    bool bIsLinkableParam(const ParamRef& cRef) override { return m_cParams.bIsLinkable(cRef); }
    void vAddUndoCompanions(const ParamRef& cRef, std::vector<ParamRef>& vecRefs) override
    {
        if (const CParameterTable::Row* pcRow = m_cParams.pcFind(cRef); pcRow && pcRow->fnUndoCompanions)
            pcRow->fnUndoCompanions(*this, cRef, vecRefs);
    }
    bool bIsParameterLocked(const ParamRef& cRef) override { return m_cParams.bIsLocked(cRef); }
    bool bIsParameterSharedWithPeers(const CParamValue& cValue) override
    {
        return m_cParams.bIsSharedWithPeers(cValue.m_cParamRef);
    }
    // A channel's parameter is hidden when its object says so; the device's own never are.
    bool bIsParameterHidden(const ParamRef& cRef) override;
    // The router over the family's address space: its table's rows name every processing object a
    // channel holds, for whatever walks them all.
    const CParameterRouter& cGetParameterRouter() const { return m_cParams; }
    // Whether the values, applied in order to copies of the objects their rows name, are all taken
    // and leave every copy in range (CObjectTrialCopies): what a unit or a wall remote reported is
    // tried so, whole, before any of it is applied.
    bool bAllTakenByCopies(const std::vector<CParamValue>& vecValues);
    // The family's firmware window (CDeviceDialogs), the lock of an asking command given up meanwhile.
    int32_t nRunFirmwareLoadDialog(const std::wstring& strPath, bool bBatch) override;

protected:
    // How a family takes a parameter that a peer copy of the program changed (the copy told the unit
    // itself): a channel's value goes into the model and the panels only, but for the objects that
    // are the unit's own (its meters); a device method by the list it is in. A method in no list is
    // printed as unhandled; the settings notice (1009) is the base's own.
    struct CPeerParameterRules
    {
        bool (*fnIsUnitsOwn)(int32_t lObject);     // channel objects taken from no peer
        bool (*fnIsListedObject)(int32_t lObject); // others are printed as unhandled, then taken
        std::span<const int32_t> aTaken;           // into the model and the panels only
        std::span<const int32_t> aPresetsChanged;  // the unit's presets read again (vSyncSettings 0)
        std::span<const int32_t> aAllChanged;      // everything read again (vRequestAllSettings)
        std::span<const int32_t> aLockChanged;     // vApplyPeerLockChange, or vAskLockAgain alone
        std::span<const int32_t> aIgnored;         // nothing to do here
        bool bLockClosesPanel = true;              // false: the family's panel closes on the reply
    };
    void vApplyPeerParameterByRules(const CParamValue& cValue, const CPeerParameterRules& cRules);
    // The device method of the settings notice peers send after changing the unit's settings.
    static constexpr int32_t PEER_SETTINGS_NOTICE = 1009;
    // A peer copy's notice that the unit's settings changed under it (its settings-notice reference,
    // method 1009): with 0 everything is read from the unit again; with 2, in a family that keeps a
    // wall-remote file in its units, that file; with anything else the presets.
    void vApplyPeerSettingsNotice(uint32_t ulValue);
    // The wall-remote file the unit holds, asked for again (where its firmware keeps one): true in a
    // family whose units keep such a file, false (nothing asked) in the others.
    virtual bool bAskRemoteFileAgain() { return false; }
    // A peer copy locked or unlocked the unit: a control panel shown in its own window closes, and
    // the lock is read from the unit again (vAskLockAgain).
    void vApplyPeerLockChange();
    // Asks the unit for the record that carries its lock.
    virtual void vAskLockAgain() {}
    // cTable: the family's table, shared by every device of the family (it outlives them).
    CParameterTableDevice(const CParameterTable& cTable, CCore* pCore, int32_t lModelId, int32_t lDeviceId,
                          const CXPString& strName, const uint8_t* ucMAC);

    // This device's router over the family's address space.
    CParameterRouter m_cParams;
};
