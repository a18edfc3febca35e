#pragma once
// The engine's own byte string: names, labels, passwords and payload texts kept in records.

#include <string>

class CXPArchive;

class CXPString
{
public:
    // Copies and the destructor are std::string's own; a change's value is copied on every step of
    // a control, so they stay where the compiler sees them.
    CXPString() = default;
    CXPString(const CXPString& other) = default;
    CXPString(const std::string& s);
    CXPString(const char* p, unsigned len);
    CXPString(const char* s);
    ~CXPString() = default;

    CXPString& operator=(const char* s);
    CXPString& operator=(const CXPString& other) = default;
    CXPString& operator+=(const CXPString& other);
    bool operator==(const CXPString& other) const;
    bool operator!=(const CXPString& other) const;
    bool operator==(const char* s) const;

    // Archive form: int32 version 1, int32 length, the bytes.
    void vSerialize(CXPArchive& ar);

    void vEmpty();
    bool bIsEmpty() const;
    std::string sGetString() const;
    int iGetLength() const;
    signed char chGetAt(unsigned index) const;
    CXPString strRight(int n) const;
    CXPString strBase64Encode() const;
    CXPString strBase64Decode() const;

    std::string m_strString;
};
