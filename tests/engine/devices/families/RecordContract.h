#pragma once
// Contract suite of a family's fixed-size record (information record, memory record): its device
// layout and its archive form against bytes written out by hand from the record's table, what follows
// an archived record left for the next reader, and an archive of another version or cut short refused
// with the record left exactly as it was.
//
// A family's record type gives (static members)
//   using Record = ...;                        the record (vToBytes, vFromBytes, vSerialize, vSetName, ==)
//   static constexpr size_t SIZE;              its device layout's size
//   static Record sSample();                   a record with every field set
//   static std::vector<uint8_t> vecBytes();    the sample's device layout, written out from the table
//   static std::vector<uint8_t> vecArchive();  the sample's archive form, its version word first
//   static std::vector<int32_t> vecBadVersions(); versions its reader refuses
//   static std::vector<size_t> vecCuts();      archive lengths that must be refused (besides one short)
// A record whose own operations go by other names or forms gives them as static members of its type
// instead: vToBytes(const Record&, uint8_t*), vFromBytes(Record&, const uint8_t*),
// vSerialize(Record&, CXPArchive&); a record without == is compared by its device layout.
// and is instantiated with
//   INSTANTIATE_TYPED_TEST_SUITE_P(RZ7Info, FamilyRecord, CRZ7InfoRecord);

#include "foundation/XPArchive.h"
#include "foundation/XPString.h"
#include "support/StoredBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace familyrecord
{

template <class T> void vToBytes(const typename T::Record& s, uint8_t* p)
{
    if constexpr (requires { T::vToBytes(s, p); })
        T::vToBytes(s, p);
    else
        s.vToBytes(p);
}

template <class T> void vFromBytes(typename T::Record& s, const uint8_t* p)
{
    if constexpr (requires { T::vFromBytes(s, p); })
        T::vFromBytes(s, p);
    else
        s.vFromBytes(p);
}

template <class T> void vSerialize(typename T::Record& s, CXPArchive& ar)
{
    if constexpr (requires { T::vSerialize(s, ar); })
        T::vSerialize(s, ar);
    else
        s.vSerialize(ar);
}

template <class T> bool bEqual(const typename T::Record& a, const typename T::Record& b)
{
    if constexpr (requires { a == b; })
        return a == b;
    else
    {
        std::vector<uint8_t> va(T::SIZE), vb(T::SIZE);
        vToBytes<T>(a, va.data());
        vToBytes<T>(b, vb.data());
        return va == vb;
    }
}

} // namespace familyrecord

template <class TRecord> class FamilyRecord : public ::testing::Test
{
protected:
    using Record = typename TRecord::Record;
    using Bytes = std::vector<uint8_t>;

    static Bytes vecStored(Record& s)
    {
        return vecStoredBody([&](CXPArchive& ar) { familyrecord::vSerialize<TRecord>(s, ar); });
    }
};

TYPED_TEST_SUITE_P(FamilyRecord);

TYPED_TEST_P(FamilyRecord, DeviceLayoutFollowsTheTable)
{
    using Record = typename TypeParam::Record;
    const std::vector<uint8_t> expected = TypeParam::vecBytes();
    ASSERT_EQ(expected.size(), TypeParam::SIZE);
    std::vector<uint8_t> out(TypeParam::SIZE, 0xCC);
    familyrecord::vToBytes<TypeParam>(TypeParam::sSample(), out.data());
    EXPECT_EQ(out, expected);
    Record sRead;
    familyrecord::vFromBytes<TypeParam>(sRead, expected.data());
    EXPECT_TRUE(familyrecord::bEqual<TypeParam>(sRead, TypeParam::sSample()));
}

TYPED_TEST_P(FamilyRecord, ArchiveFollowsTheTableAndLeavesWhatFollows)
{
    using Record = typename TypeParam::Record;
    std::vector<uint8_t> archived = TypeParam::vecArchive();
    Record sStored = TypeParam::sSample();
    EXPECT_EQ(this->vecStored(sStored), archived);

    archived.push_back(0xEE); // what follows the record stays for the next reader
    Record sLoaded;
    CArchiveOverBody load(archived);
    familyrecord::vSerialize<TypeParam>(sLoaded, load.ar());
    EXPECT_TRUE(load.ar().bIsGood());
    EXPECT_TRUE(familyrecord::bEqual<TypeParam>(sLoaded, TypeParam::sSample()));
    uint8_t ucNext = 0;
    EXPECT_TRUE(load.ar().bReadUInt8(ucNext));
    EXPECT_EQ(ucNext, 0xEE);
}

TYPED_TEST_P(FamilyRecord, OtherVersionsAndShortArchivesChangeNothing)
{
    using Record = typename TypeParam::Record;
    const std::vector<uint8_t> good = TypeParam::vecArchive();
    std::vector<std::pair<std::string, std::vector<uint8_t>>> bad;
    for (int32_t lVersion : TypeParam::vecBadVersions())
    {
        std::vector<uint8_t> v = good;
        for (size_t i = 0; i < 4; ++i) // the version word, little-endian as the archive's words
            v[i] = static_cast<uint8_t>(static_cast<uint32_t>(lVersion) >> (8 * i));
        bad.emplace_back("version " + std::to_string(lVersion), v);
    }
    std::vector<size_t> cuts = TypeParam::vecCuts();
    cuts.push_back(good.size() - 1);
    for (size_t n : cuts)
        bad.emplace_back("cut to " + std::to_string(n), std::vector<uint8_t>(good.begin(), good.begin() + n));
    for (const auto& [strCase, v] : bad)
    {
        Record s;
        s.vSetName(CXPString("Kept"));
        const Record sBefore = s;
        CArchiveOverBody load(v);
        familyrecord::vSerialize<TypeParam>(s, load.ar());
        EXPECT_FALSE(load.ar().bIsGood()) << strCase;
        EXPECT_TRUE(familyrecord::bEqual<TypeParam>(s, sBefore)) << strCase;
    }
}

REGISTER_TYPED_TEST_SUITE_P(FamilyRecord, DeviceLayoutFollowsTheTable,
                            ArchiveFollowsTheTableAndLeavesWhatFollows,
                            OtherVersionsAndShortArchivesChangeNothing);
