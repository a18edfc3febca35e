#pragma once
// A text kept in a fixed field of a device record: the bytes up to the first zero, or the whole
// field when a device or a file filled it without one. Records from devices and files are never
// trusted to hold their zero.

#include "foundation/XPString.h"

#include <cstddef>
#include <cstdint>

class CFixedTextField
{
public:
    // The text of the field's nSize bytes.
    static CXPString strRead(const uint8_t* pchField, size_t nSize);
    static CXPString strRead(const char* pchField, size_t nSize);
    // The field cleared, then at most nSize - 1 bytes of the text written, so a zero always follows;
    // a UTF-8 text is cut between characters.
    static void vWrite(uint8_t* pchField, size_t nSize, const CXPString& strText);
    static void vWrite(char* pchField, size_t nSize, const CXPString& strText);

    // Field ulIndex of a record's array of equal fields (a channel name): read empty, or left
    // unwritten, for an index outside the array.
    template <class T, size_t N, size_t M>
    static CXPString strReadItem(const T (&aFields)[N][M], uint32_t ulIndex)
    {
        return ulIndex < N ? strRead(aFields[ulIndex], M) : CXPString();
    }
    template <class T, size_t N, size_t M>
    static void vWriteItem(T (&aFields)[N][M], uint32_t ulIndex, const CXPString& strText)
    {
        if (ulIndex < N)
            vWrite(aFields[ulIndex], M, strText);
    }
};
