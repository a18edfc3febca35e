#pragma once
// Marks the messages a thread queues while a change the user made is executed, so that the link can
// keep that change when the unit never acknowledged it and send it again when the unit is back.
// CCore::ulExecuteCommand opens one around every change it sends; scopes nest (a linked channel's copy
// is a change of its own). Written with the command interface (CoreExecute.cpp), whose step it is.

#include "core/ParamValue.h"

#include <memory>

class CUserChangeScope
{
public:
    explicit CUserChangeScope(const CParamValue& cValue);
    ~CUserChangeScope();
    CUserChangeScope(const CUserChangeScope&) = delete;
    CUserChangeScope& operator=(const CUserChangeScope&) = delete;

    // The change of the innermost scope open on the calling thread, or null.
    static std::shared_ptr<const CParamValue> pcCurrent();
    // The change went to the unit as a settings transfer (CSettingsTransferScope).
    bool bSentAsTransfer() const { return m_bSentAsTransfer; }

private:
    friend class CSettingsTransferScope;

    const CParamValue& m_cValue;
    std::shared_ptr<const CParamValue> m_pcShared; // made when the first message asks for it
    CUserChangeScope* m_pPrevious = nullptr;
    bool m_bSentAsTransfer = false;
};
