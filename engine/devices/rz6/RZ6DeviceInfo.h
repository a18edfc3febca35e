#pragma once
// The RZ6 unit's device information: the family base's 84-byte block (name, MAC, firmware version,
// sample rate, global mute, lock word, restriction bits, AES setup, active preset 1-100), as its
// information reply carries it and the device record keeps it.

#include "devices/common/DeviceInfoRecord.h"

struct RZ6DeviceInfo : DeviceInfoRecord
{
};
