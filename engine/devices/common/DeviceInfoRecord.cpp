/*
 * Moves the device block between its struct, its 84-byte image and the archive. One list of
 * offsets, vMapBytes, serves both byte directions, and the archive code works on the byte image
 * instead of the fields. A new or moved field therefore changes the unit's bytes and the saved
 * file together.
 */
#include "devices/common/DeviceInfoRecord.h"

#include "devices/common/FixedTextField.h"
#include "devices/common/ObjectRecordArchive.h"
#include "devices/common/RecordLayout.h"
#include "devices/common/RecordWordsArchive.h"
#include "foundation/XPArchive.h"

#include <cstring>

// Self is const when the writer runs and mutable when the reader does, so one body serves both.
// The offsets run from 0 to 83 without a gap, and each must agree with the size of the field
// before it.
template <class Self, class Io> void DeviceInfoRecord::vMapBytes(Self& s, Io& io)
{
    io.vBytes(0, s.chDeviceName);
    io.vBytes(50, s.ucSpare50);
    io.vBytes(52, s.ucMAC);
    io.vBytes(58, s.ucSpare58);
    io.vWord(60, s.ulFirmwareVersion);
    io.vWord(64, s.ulSampleRate);
    io.vWord(68, s.ulGlobalMute);
    io.vWord(72, s.ulLockCode);
    io.vWord(76, s.ulRestrictionFlags);
    io.vByte(80, s.ucStatus);
    io.vByte(81, s.ucAESSetup);
    io.vByte(82, s.ucReserved);
    io.vByte(83, s.ucActivePreset);
}

void DeviceInfoRecord::vToBytes(uint8_t* p) const
{
    CRecordBytesWriter io(p);
    vMapBytes(*this, io);
}

void DeviceInfoRecord::vFromBytes(const uint8_t* p)
{
    CRecordBytesReader io(p);
    vMapBytes(*this, io);
}

CXPString DeviceInfoRecord::strGetName() const
{
    return CFixedTextField::strRead(chDeviceName, sizeof chDeviceName);
}

void DeviceInfoRecord::vSetName(const CXPString& strName)
{
    CFixedTextField::vWrite(chDeviceName, sizeof chDeviceName, strName);
}

bool DeviceInfoRecord::operator==(const DeviceInfoRecord& other) const
{
    return recordlayout::bSameBytes<DEVICE_INFO_RECORD_SIZE>(*this, other);
}

void DeviceInfoRecord::vSerialize(CXPArchive& ar)
{
    // The name bytes as they stand, the seven words at 52-79, bytes 80-83; 50-51 stay out.
    static constexpr familyarchive::RecordRun s_aRuns[] = {
        {0, DEVICE_INFO_NAME_SIZE, false}, {52, 80, true}, {80, DEVICE_INFO_RECORD_SIZE, false}};
    uint8_t bytes[DEVICE_INFO_RECORD_SIZE];
    // Filled on a load too: bytes 50-51 lie in no run, so they come back through vFromBytes with
    // their present values. A load that fails has changed just this local copy.
    vToBytes(bytes);
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(1);
        familyarchive::vWriteRecordRuns(ar, bytes, s_aRuns);
        return;
    }
    // Past a record of another version nothing can be found: the load fails.
    int32_t lVersion = 0;
    if (!familyarchive::bReadVersion(ar, lVersion, 1, 1))
        return;
    if (familyarchive::bReadRecordRuns(ar, bytes, s_aRuns))
        vFromBytes(bytes);
}
