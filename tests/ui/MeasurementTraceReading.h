#pragma once
// What a panel test reads of an EQ graph's live traces: a slot's newest trace, taken under the
// graph's own lock (the stream's thread writes it), and its mean level.

#include "ui/toolkit/PEQControl.h"

#include <mutex>
#include <vector>

inline std::vector<CPEQControl::CTracePoint> vecReadTrace(CPEQControl& g, uint32_t ulSlot)
{
    std::lock_guard<std::mutex> lock(g.m_cTraceLock);
    return g.m_avecTraces[ulSlot];
}

inline float fMeanTraceLevel(const std::vector<CPEQControl::CTracePoint>& v)
{
    float f = 0.0f;
    for (const auto& p : v)
        f += p.fLevel;
    return v.empty() ? 0.0f : f / float(v.size());
}
