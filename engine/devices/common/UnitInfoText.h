#pragma once
// The lines of a unit's information text that every family shows alike, each ending in "\n".

#include <cstdint>
#include <string>

// "MAC : d:d:d:d:d:d / XX:XX:XX:XX:XX:XX", "Sample Rate : n" and "Firmware Version : a.b.c.d" (the
// version's decimal digits grouped 1-2-2-3 from the top: 10102003 is 1.1.2.3).
std::string strUnitInfoLines(const uint8_t* pucMAC, uint32_t ulSampleRate, uint32_t ulFirmwareVersion);
// "Serial Number : n" when the unit has one (neither 0 nor all ones), else nothing.
std::string strSerialNumberLine(uint32_t ulSerialNumber);
