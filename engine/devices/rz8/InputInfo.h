#pragma once
// The system-view data and name of one RZ8 input channel: the position of the input's object in
// the system view (world units), a flag word (bit 0: the input has an object there) and the
// channel's name in 16 bytes, zero-padded (a name of 16 characters has no terminating zero).

#include <array>
#include <cstdint>
#include <string>

class CXPArchive;

class CInputInfo
{
public:
    static constexpr uint32_t NAME_SIZE = 16;
    static constexpr int32_t FLAG_SHOWN = 0x1;

    CInputInfo() = default;
    CInputInfo(const CInputInfo&) = default;
    CInputInfo& operator=(const CInputInfo&) = default;
    virtual ~CInputInfo() = default;

    // Position and flags to 0; the name stays.
    virtual void vClear();

    // Archive form, without a version word: int32 x, int32 y, int32 flags, the 16 name bytes. A
    // record cut short changes nothing.
    void vSerialize(CXPArchive& ar);

    // The name up to its first zero byte; setting one keeps at most 16 bytes and pads with zeros.
    std::string strGetName() const;
    void vSetName(const std::string& strName);

    bool operator==(const CInputInfo& other) const
    {
        return m_lX == other.m_lX && m_lY == other.m_lY && m_lFlags == other.m_lFlags &&
               m_achName == other.m_achName;
    }

    int32_t m_lX = 0;
    int32_t m_lY = 0;
    int32_t m_lFlags = 0;
    std::array<char, NAME_SIZE> m_achName{};
};
