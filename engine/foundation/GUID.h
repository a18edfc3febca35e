#pragma once
// 16-byte identifier of links, groups, pages and remote-file items.
#include <array>
#include <cstdint>
#include <string>

class CXPArchive;

class CGUID
{
public:
    // 0: a fresh random (version 4) identifier; any other value: the nil identifier.
    explicit CGUID(int iNil = 0);
    bool operator==(const CGUID& o) const { return m_UUID == o.m_UUID; }
    bool operator!=(const CGUID& o) const { return m_UUID != o.m_UUID; }
    bool bIsNil() const;

    std::array<uint8_t, 16> m_UUID{};
};

// 36 lower-case characters 8-4-4-4-12.
std::string strGuidToString(const CGUID& g);
// Store: int32 1 then the 16 bytes; load: only a version 1 replaces the bytes. Any other version
// fails the archive (the identifier stays), so that the record holding it is refused whole.
void vSerializeGUID(uint8_t* uuid16, CXPArchive& ar);
void vSerializeGUID(CGUID& g, CXPArchive& ar);
