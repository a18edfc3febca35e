#pragma once
// The settings images of every device of the system taken at one moment, kept under a name.

#include "core/DeviceSettingsBlob.h"
#include "foundation/GUID.h"
#include "foundation/XPString.h"

#include <vector>

class CXPArchive;

inline constexpr int32_t SNAPSHOT_ARCHIVE_VERSION = 1;

class CSystemSnapshot
{
public:
    CSystemSnapshot() = default;
    explicit CSystemSnapshot(const CXPString& strName) : m_strName(strName) {}
    CSystemSnapshot(const CSystemSnapshot&) = delete;
    CSystemSnapshot& operator=(const CSystemSnapshot&) = delete;
    ~CSystemSnapshot() { vClearEntries(); }

    void vClearEntries();
    // Store: version 1, identifier, entry count, per entry the device id and the entry record, name.
    // Load: another version reads nothing more; an entry record of another version stays an entry
    // of its device id with flag 1 and no bytes. A record cut short or with a count or length the
    // data cannot hold leaves the snapshot as it was and fails the archive.
    void vSerialize(CXPArchive& ar);

    CXPString m_strName;
    CGUID m_cGUID;                                  // random when the snapshot is made
    std::vector<CDeviceSettingsBlob*> m_vecEntries; // owned, in device-list order
};

// Deep copy: device id, flag, length and the bytes in a new buffer.
void vCopySnapshotEntry(CDeviceSettingsBlob& cTo, const CDeviceSettingsBlob& cFrom);
// The target's entries are freed and replaced by copies of the source's, in order; its name and
// identifier stay.
void vAssignSnapshotEntries(CSystemSnapshot& cTarget, const CSystemSnapshot& cSource);
