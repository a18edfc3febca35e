#pragma once
// The text of the K37 panel's "Information" box and the model options that decide which pair
// selectors the panel shows.

#include "foundation/XPString.h"

#include <cstdint>

class CK37Device;

// One line feed-ended line per item: address, the MAC the unit reports, sample rate, firmware, the
// serial number when there is one and the unit's message error count when its firmware reports
// one. Reads members only; the caller holds the core's lock and then the device's comms mutex when
// the comms thread may be writing them.
CXPString strGetDeviceInfoText(const CK37Device& cDevice);
// Models with the input pair selectors (A&B, C&D), and with the output pair selectors.
bool bIsMatrixModel(int32_t lModel);
bool bIsLockableModel(int32_t lModel);
