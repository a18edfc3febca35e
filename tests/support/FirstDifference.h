#pragma once
// Where two byte strings first differ, for a failing comparison's message ("equal" when they do not).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline std::string strFirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size())
        return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return "first difference at byte " + std::to_string(i) + ": " + std::to_string(a[i]) + " and " +
                   std::to_string(b[i]);
    return "equal";
}
