/*
 * Compares sizes, slot numbers and length words of one request with what its handler expects. A
 * check that fails reports its reason once through the refusal callback and returns false, so a
 * caller should stop at the first false or the frame is refused twice.
 */
#include "EmuRequestChecks.h"

#include "EmulatorFrame.h"
#include "PresetStore.h"

#include <utility>

// The frame is held by reference and has to outlive this object; the callback is owned, and it
// must not be empty, since calling an empty std::function throws.
CEmuRequestChecks::CEmuRequestChecks(const CEmulatorFrame& f, RefuseFn fnRefuse)
    : m_cFrame(f), m_fnRefuse(std::move(fnRefuse))
{
}

bool CEmuRequestChecks::bSize(size_t n) const
{
    const size_t got = m_cFrame.m_vecPayload.size();
    if (got == n)
        return true;
    vRefuse(std::to_string(got) + " payload bytes where " + std::to_string(n) + " belong");
    return false;
}

bool CEmuRequestChecks::bAtLeast(size_t n) const
{
    const size_t got = m_cFrame.m_vecPayload.size();
    if (got >= n)
        return true;
    vRefuse(std::to_string(got) + " payload bytes where at least " + std::to_string(n) + " belong");
    return false;
}

bool CEmuRequestChecks::bSlot(const CPresetStore& cPresets, int32_t lSlot) const
{
    if (cPresets.bIsSlot(lSlot))
        return true;
    vRefuse("no preset slot " + std::to_string(lSlot));
    return false;
}

bool CEmuRequestChecks::bLengthWord(int32_t lGot, int32_t lWant) const
{
    if (lGot == lWant)
        return true;
    vRefuse("length word " + std::to_string(lGot) + " where " + std::to_string(lWant) + " belongs");
    return false;
}
