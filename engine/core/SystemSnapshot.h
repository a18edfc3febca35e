#pragma once
// The settings images of every device of the system taken at one moment, kept under a name.

#include "core/DeviceSettingsBlob.h"
#include "foundation/GUID.h"
#include "foundation/XPString.h"

#include <vector>

class CSystemSnapshot
{
public:
    CSystemSnapshot() = default;
    CSystemSnapshot(const CSystemSnapshot&) = delete;
    CSystemSnapshot& operator=(const CSystemSnapshot&) = delete;
    ~CSystemSnapshot()
    {
        for (CDeviceSettingsBlob* p : m_vecEntries)
            delete p;
    }

    CXPString m_strName;
    CGUID m_cGUID;                                  // random when the snapshot is made
    std::vector<CDeviceSettingsBlob*> m_vecEntries; // owned, in device-list order
};
