/*
 * Builds, compares and stores the item that carries one network command. The command does its own
 * comparing and field transfer; the item adds the base comparison and a version word in front.
 */
#include "model/RemoteIPCommandItemData.h"

#include "foundation/SharedHelpers.h"
#include "foundation/XPArchive.h"

#include <cstring>
#include <utility>

CRemoteIPCommandItemData::CRemoteIPCommandItemData()
{
    // Must come first: it sets the port to 1992, which the line for the port below replaces with
    // 1.
    m_cCommand.vReset();
    // vReset keeps the label, so it is zeroed here; the six letters copied next then have ten zero
    // bytes behind them, which end the text and keep label comparison exact.
    std::memset(m_cCommand.m_chLabel, 0, sizeof m_cCommand.m_chLabel);
    std::memcpy(m_cCommand.m_chLabel, "Button", 6);
    m_cCommand.m_lPort = 1;
    m_cCommand.m_lDataLength = 0;
}

bool CRemoteIPCommandItemData::bIsEqual(const CRemoteControlItemData& o) const
{
    const auto* pOther = dynamic_cast<const CRemoteIPCommandItemData*>(&o);
    if (!pOther)
        return false;
    const CRemoteIPCommandItemData& p = *pOther;
    return bIsEqualBase(p) && m_cCommand == p.m_cCommand;
}

void CRemoteIPCommandItemData::vSerializeBody(CXPArchive& ar)
{
    if (ar.bIsStoring())
        ar.vWriteInt32(1);
    else
    {
        int32_t lVersion = 0;
        if (!ar.bReadInt32(lVersion) || lVersion != 1)
            return;
    }
    m_cCommand.vSerialize(ar, false);
}
