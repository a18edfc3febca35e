#include "foundation/GUID.h"

#include "foundation/XPArchive.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>

CGUID::CGUID(int iNil)
{
    if (iNil != 0)
        return; // m_UUID is already all zero
    boost::uuids::random_generator gen;
    const boost::uuids::uuid u = gen();
    std::copy(u.begin(), u.end(), m_UUID.begin());
}

bool CGUID::bIsNil() const
{
    return std::all_of(m_UUID.begin(), m_UUID.end(), [](uint8_t b) { return b == 0; });
}

std::string strGuidToString(const CGUID& g)
{
    boost::uuids::uuid u;
    std::copy(g.m_UUID.begin(), g.m_UUID.end(), u.begin());
    return boost::uuids::to_string(u);
}

void vSerializeGUID(uint8_t* uuid16, CXPArchive& ar)
{
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(1);
        ar.vWriteBytes(uuid16, 16);
    }
    else if (ar.bIsLoading())
    {
        int32_t lVersion = 0;
        if (!ar.bReadInt32(lVersion))
            return;
        if (lVersion != 1)
        {
            // Only version 1 was ever written. Another is damage: its 16 bytes left unread would be
            // taken as the fields after them, so the record holding it is not read at all.
            std::printf("Identifier of version %d not known: the record holding it is not read\n", lVersion);
            ar.vSetFailed();
            return;
        }
        ar.bReadBytes(uuid16, 16); // unchanged when the data ends early
    }
}

void vSerializeGUID(CGUID& g, CXPArchive& ar)
{
    vSerializeGUID(g.m_UUID.data(), ar);
}
