#pragma once
// The bytes of one outgoing frame: held inside the record when they fit (a change of a value, a
// request: the frames a user's changes make), on the heap otherwise. A frame in the record takes no
// heap block of its own (see CSpareBlockAllocator for why that matters to a change's way out).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

class CFrameBytes
{
public:
    static constexpr uint32_t INLINE_BYTES = 64;

    CFrameBytes() = default;
    CFrameBytes(const CFrameBytes&) = delete;
    CFrameBytes& operator=(const CFrameBytes&) = delete;

    // ulSize zero-filled bytes (nothing uninitialised goes out); the old ones are gone.
    uint8_t* pchAssign(uint32_t ulSize)
    {
        reset();
        if (ulSize <= INLINE_BYTES)
        {
            std::memset(m_achInline, 0, ulSize);
            m_pchBytes = m_achInline;
        }
        else
        {
            m_pcHeap = std::make_unique<uint8_t[]>(ulSize);
            m_pchBytes = m_pcHeap.get();
        }
        return m_pchBytes;
    }

    void reset()
    {
        m_pcHeap.reset();
        m_pchBytes = nullptr;
    }

    uint8_t* get() const { return m_pchBytes; }
    explicit operator bool() const { return m_pchBytes != nullptr; }
    bool operator==(std::nullptr_t) const { return m_pchBytes == nullptr; }

private:
    uint8_t* m_pchBytes = nullptr;
    std::unique_ptr<uint8_t[]> m_pcHeap;
    uint8_t m_achInline[INLINE_BYTES];
};
