#include "foundation/LifeTokens.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace
{

struct SLifeTable
{
    std::mutex cMutex;
    std::atomic<uint64_t> ullClock{1};
    // Address -> token of the last end at that address. One entry per address ever freed by a
    // panel or device, so it stays as small as the set of such addresses.
    std::unordered_map<uint64_t, uint64_t> mapGone;
};

SLifeTable& cTable()
{
    static SLifeTable table;
    return table;
}

} // namespace

uint64_t CLifeTokens::ullNow()
{
    return cTable().ullClock.load(std::memory_order_acquire);
}

void CLifeTokens::vNoteGone(const void* pObject)
{
    if (!pObject)
        return;
    SLifeTable& t = cTable();
    std::lock_guard<std::mutex> lock(t.cMutex);
    // Strictly later than any token handed out while the object lived.
    const uint64_t ullEnd = t.ullClock.fetch_add(1, std::memory_order_acq_rel) + 1;
    t.mapGone[static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pObject))] = ullEnd;
}

bool CLifeTokens::bGoneSince(uint64_t ullWord, uint64_t ullToken)
{
    if (ullWord == 0)
        return false;
    SLifeTable& t = cTable();
    std::lock_guard<std::mutex> lock(t.cMutex);
    const auto it = t.mapGone.find(ullWord);
    return it != t.mapGone.end() && it->second > ullToken;
}
