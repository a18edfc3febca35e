#pragma once
// What the network editors of the processors share: the edited static address as dotted text, the
// device's present address read into the editor, and the checks that an address must pass before
// it is sent to the unit (no other device holds it; not a reserved or special-purpose block).
// Main thread, inside an asking command (the refusals are windows).

#include <cstdint>
#include <string>

class CCore;

class CStaticAddressEdit
{
public:
    // The four bytes (first octet first) as dotted decimal text.
    static std::string strText(const uint8_t aucAddress[4]);
    // A dotted IPv4 text into four bytes, first octet first; false (nothing written) for anything
    // that is not exactly an IPv4 address.
    static bool bParse(const std::string& strText, uint8_t aucAddress[4]);
    // The address may become the device's static address: free (or the device's own, strOwnAddress)
    // and valid with the prefix length. Otherwise the user is told why and the answer is false.
    static bool bAccept(CCore* pcCore, const std::string& strOwnAddress, const uint8_t aucAddress[4],
                        uint32_t ulPrefixLength);
};
