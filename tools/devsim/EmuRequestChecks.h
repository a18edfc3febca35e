#pragma once
// The checks a family's unit makes of a request before it takes it. A failed check refuses the frame
// through the family's refusal (which counts and logs it), and the request is then neither taken nor
// answered.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class CEmulatorFrame;
class CPresetStore;

class CEmuRequestChecks
{
public:
    using RefuseFn = std::function<void(const std::string& strWhy)>;

    CEmuRequestChecks(const CEmulatorFrame& f, RefuseFn fnRefuse);

    // The payload is exactly, or at least, n bytes.
    bool bSize(size_t n) const;
    bool bAtLeast(size_t n) const;
    // A preset slot the unit has (0-based).
    bool bSlot(const CPresetStore& cPresets, int32_t lSlot) const;
    // A length word of the payload says what its layout holds.
    bool bLengthWord(int32_t lGot, int32_t lWant) const;
    void vRefuse(const std::string& strWhy) const { m_fnRefuse(strWhy); }

private:
    const CEmulatorFrame& m_cFrame;
    RefuseFn m_fnRefuse;
};
