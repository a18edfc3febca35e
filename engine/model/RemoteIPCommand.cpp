/*
 * Resets, compares and stores a network command held in fixed-size buffers. The data length says
 * how many of the data bytes count, so comparison looks at just those, while the archive carries
 * the whole buffer and the record size stays constant.
 */
#include "model/RemoteIPCommand.h"

#include "foundation/XPArchive.h"

#include <algorithm>
#include <cstring>

void CRemoteIPCommand::vReset()
{
    m_ucEnabled = 0;
    m_lDataLength = 0;
    m_ulAddress = 0xC0A80064;
    m_lPort = 1992;
    m_lFormat = 0;
    m_lProtocol = 0;
}

bool CRemoteIPCommand::operator==(const CRemoteIPCommand& o) const
{
    // The label is compared over its full 16 bytes, including those after a terminator, so unused
    // label bytes must be zeroed for equal texts to match.
    if (m_ucEnabled != o.m_ucEnabled || m_lDataLength != o.m_lDataLength || m_ulAddress != o.m_ulAddress ||
        m_lPort != o.m_lPort || m_lFormat != o.m_lFormat || m_lProtocol != o.m_lProtocol ||
        std::memcmp(m_chLabel, o.m_chLabel, sizeof m_chLabel) != 0)
        return false;
    // The lengths are already known to be equal, so clamping one is enough to keep memcmp inside
    // both buffers.
    const size_t nData = static_cast<size_t>(std::clamp<int32_t>(m_lDataLength, 0, REMOTE_IP_DATA_BYTES));
    return std::memcmp(m_ucData, o.m_ucData, nData) == 0;
}

void CRemoteIPCommand::vSerialize(CXPArchive& ar, bool bWithEnabled)
{
    if (bWithEnabled)
        ar.bXfer(m_ucEnabled);
    ar.bXfer(m_lFormat);
    ar.bXferBytes(m_chLabel, sizeof m_chLabel);
    ar.bXferBytes(m_ucData, sizeof m_ucData);
    ar.bXfer(m_lDataLength);
    ar.bXfer(m_ulAddress);
    ar.bXfer(m_lPort);
    ar.bXfer(m_lProtocol);
    // A stored length of 500 becomes 300 and -1 becomes 0.
    if (ar.bIsLoading())
        m_lDataLength = std::clamp<int32_t>(m_lDataLength, 0, REMOTE_IP_DATA_BYTES);
}
