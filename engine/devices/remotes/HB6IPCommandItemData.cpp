/*
 * Gives the three command buttons their starting values, archives them and writes them into the
 * pane message. The archive record and the message order the same fields differently, so a new
 * field has to be placed in each separately.
 */
#include "devices/remotes/HB6IPCommandItemData.h"

#include "foundation/XPArchive.h"
#include "model/ByteWriter.h"

#include <cstdio>
#include <cstring>

CHB6IPCommandItemData::CHB6IPCommandItemData() : CHB6ItemData(std::string(), 0xFF000000)
{
    vSetDefaultButtons();
}

CHB6IPCommandItemData::CHB6IPCommandItemData(const std::string& strName, uint32_t ulColour)
    : CHB6ItemData(strName, ulColour)
{
    vSetDefaultButtons();
}

void CHB6IPCommandItemData::vSetDefaultButtons()
{
    for (int i = 0; i < HB6_IP_COMMAND_BUTTONS; ++i)
    {
        CRemoteIPCommand& c = m_acButtons[i];
        c.vReset();
        // The message carries the whole label field, not just its text, so the bytes after the
        // terminator have to be zero too.
        std::memset(c.m_chLabel, 0, sizeof c.m_chLabel);
        std::snprintf(c.m_chLabel, sizeof c.m_chLabel, "Button %d", i + 1);
        c.m_lPort = 1;
        c.m_lDataLength = 0;
    }
}

void CHB6IPCommandItemData::vSerializeBody(CXPArchive& ar)
{
    int32_t lVersion = 1;
    if (!bXferBodyVersion(ar, lVersion) || lVersion != 1)
        return;
    for (CRemoteIPCommand& c : m_acButtons)
        c.vSerialize(ar, true);
}

// Each button takes 1 + 5 × 4 = 21 bytes of numbers, which leaves 316 of the declared 337 for
// label and data. If either array changes size, the fixed body size must follow, or nEncode
// returns 0.
void CHB6IPCommandItemData::vEncodeBody(CByteWriter& w) const
{
    for (const CRemoteIPCommand& c : m_acButtons)
    {
        w.vUInt8(c.m_ucEnabled);
        w.vInt32(c.m_lPort);
        w.vUInt32(c.m_ulAddress);
        w.vInt32(c.m_lFormat);
        w.vInt32(c.m_lProtocol);
        w.vInt32(c.m_lDataLength);
        w.vBytes(c.m_chLabel, sizeof c.m_chLabel);
        w.vBytes(c.m_ucData, sizeof c.m_ucData);
    }
}
