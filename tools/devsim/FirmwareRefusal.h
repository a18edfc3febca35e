#pragma once
// A firmware block an emulated unit refuses, as a unit whose flash fails would: the block with index
// m_lBlock (from 0; -1 none) is answered with m_lCode. A refusal made once is forgotten after it, so a
// transfer started again goes through; otherwise the block is refused each time it comes. The generic
// transfer (CFamilyHandler) drops the load on a refusal; a family with its own receiver decides.

#include <cstdint>

class CFirmwareRefusal
{
public:
    // True when the block is refused now (counted, and forgotten when refused once).
    bool bRefuses(int32_t lBlock)
    {
        if (m_lBlock < 0 || lBlock != m_lBlock)
            return false;
        ++m_ulRefused;
        if (m_bOnce)
            m_lBlock = -1;
        return true;
    }

    int32_t m_lBlock = -1;
    int32_t m_lCode = 5;
    bool m_bOnce = false;
    uint32_t m_ulRefused = 0;
};
