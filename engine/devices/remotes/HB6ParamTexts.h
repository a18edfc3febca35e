#pragma once
// The texts the touch remote's editors show and take: amplifier MACs, the amplifier
// source names, and an IP-command button's data and label.

#include <cstdint>
#include <string>

struct CRemoteIPCommand;

// "%02X:%02X:%02X:%02X:%02X:%02X".
std::string strHB6MACText(const uint8_t* pucMAC);

// The amplifier's 24 source names ("Analog 1" .. "Dante 7 + 8"): the name at a position (empty
// outside 0..23), and the position of a name (0 for a name not in the list).
const char* pszHB6AmplifierSourceName(int32_t lSource);
int32_t nHB6AmplifierSourceIndex(const std::string& strName);

// A button's data as text: ASCII (format 1) with its first carriage return written "\r" and its
// first line feed "\n"; hexadecimal (format 0) as two upper-case digits and a space a byte. False
// for another format.
bool bHB6IPDataText(const CRemoteIPCommand& cButton, std::string& strText);
// The data from a text, by the button's format: ASCII takes the first "\r" and the first "\n" as
// the characters, then at most 300 bytes; hexadecimal reads pairs of digits (a pair with another
// character gives nothing, one space after a pair is skipped) up to 300 bytes, and a text of fewer
// than two characters clears the data. Another format leaves the data alone.
void vSetHB6IPDataFromText(CRemoteIPCommand& cButton, const std::string& strText);
// The label: the first 15 characters of the text and a terminating zero.
void vSetHB6IPLabel(CRemoteIPCommand& cButton, const std::string& strText);
