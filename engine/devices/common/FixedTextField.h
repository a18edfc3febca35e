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
    // The field cleared, then at most nSize - 1 bytes of the text written, so a zero always follows.
    static void vWrite(uint8_t* pchField, size_t nSize, const CXPString& strText);
    static void vWrite(char* pchField, size_t nSize, const CXPString& strText);
};
