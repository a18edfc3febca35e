#pragma once
// A family's interface services (TServices) with the PIN sheets answered from a script: each sheet
// takes the next PIN, and Cancel (-1) once the script has run out.

#include "core/Device.h"

#include <cstdint>
#include <string>
#include <vector>

template <class TServices> class CScriptedPinServices : public TServices
{
public:
    int32_t nShowPinDialog(CDevice&, const std::string&, bool, bool, bool, bool, uint32_t&) override
    {
        if (m_vecPins.empty())
            return -1;
        const int32_t n = m_vecPins.front();
        m_vecPins.erase(m_vecPins.begin());
        return n;
    }
    std::vector<int32_t> m_vecPins;
};
