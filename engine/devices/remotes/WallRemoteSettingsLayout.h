#pragma once
// The fields both wall remotes' settings records hold at the same places: the name, the MAC and the
// two bytes after it, the firmware version, three reserved words, the lock word, the control-panel
// flags and the two display timeouts (bytes 0-91); and the network settings (static flag, address,
// prefix length), six bytes whose place each remote gives. Each list serves both directions
// (RecordLayout.h); a remote's record maps what follows on its own.

#include <cstdint>

namespace wallremote
{
template <class S, class Io> void vMapSettingsHead(S& s, Io& io)
{
    io.vBytes(0, s.m_szName);
    io.vBytes(52, s.m_aucMAC);
    io.vBytes(58, s.m_aucMACTail);
    io.vWord(60, s.m_ulFirmwareVersion);
    io.vWords(64, s.m_alReserved);
    io.vWord(76, s.m_ulLockWord);
    io.vWord(80, s.m_ulControlPanelFlags);
    io.vWord(84, s.m_ulScreensaverTimeout);
    io.vWord(88, s.m_ulDisplayOffTimeout);
}

template <class S, class Io> void vMapNetworkSettings(S& s, Io& io, uint32_t ulAt)
{
    io.vByte(ulAt, s.m_ucStaticIP);
    io.vBytes(ulAt + 1, s.m_aucIPAddress);
    io.vByte(ulAt + 5, s.m_ucPrefixLength);
}
} // namespace wallremote
