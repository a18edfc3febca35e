/*
 * Turns an IPv4 address into dotted text and back, and decides whether an edited address may be
 * used, showing a message box when it may not.
 */
#include "devices/common/StaticAddressEdit.h"

#include "core/Core.h"
#include "devices/common/AskingWindows.h"

#include <boost/asio/ip/address_v4.hpp>

std::string CStaticAddressEdit::strText(const uint8_t aucAddress[4])
{
    return std::to_string(aucAddress[0]) + "." + std::to_string(aucAddress[1]) + "." +
           std::to_string(aucAddress[2]) + "." + std::to_string(aucAddress[3]);
}

bool CStaticAddressEdit::bParse(const std::string& strAddress, uint8_t aucAddress[4])
{
    boost::system::error_code ec;
    // Bad text comes back through ec instead of as an exception, and the output is written only
    // after that test.
    const boost::asio::ip::address_v4 cAddress = boost::asio::ip::make_address_v4(strAddress, ec);
    if (ec)
        return false;
    const auto aBytes = cAddress.to_bytes();
    for (size_t k = 0; k < 4; ++k)
        aucAddress[k] = aBytes[k];
    return true;
}

bool CStaticAddressEdit::bAccept(CCore* pcCore, const std::string& strOwnAddress, const uint8_t aucAddress[4],
                                 uint32_t ulPrefixLength)
{
    const std::string strAddress = strText(aucAddress);
    // The device's own address counts as taken, so it is let through by comparing text;
    // strOwnAddress must therefore be in the form strText gives, without leading zeros. Without a
    // core only the validity test below runs.
    if (pcCore && !pcCore->bIsIPAddressFree(strAddress) && strAddress != strOwnAddress)
    {
        CAskingWindows::bShowMessageBox(
            CXPString("This IP is already taken by a connected device. \nPlease Enter a Unique IP"), 0);
        return false;
    }
    if (!CCore::bIsValidDeviceIPAddress(strAddress, ulPrefixLength))
    {
        CAskingWindows::bShowMessageBox(
            CXPString("This IP and Subnet Mask configuration is invalid or reserved. "
                      "\nPlease Enter a Valid IP and Subnet Mask"),
            0);
        return false;
    }
    return true;
}
