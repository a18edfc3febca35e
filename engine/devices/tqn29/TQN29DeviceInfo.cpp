/*
 * Converts the unit's information record to its byte image and back, and keeps that image in an
 * archive. Both directions run through the one field list in vMapBytes, so they cannot disagree
 * about an offset. The defaults and the archive runs also use raw offsets into the same image, so
 * a moved field has to be moved in all three places.
 */
#include "devices/tqn29/TQN29DeviceInfo.h"

#include "devices/common/FixedTextField.h"
#include "devices/common/RecordLayout.h"
#include "devices/common/ObjectRecordArchive.h"
#include "devices/common/RecordWordsArchive.h"
#include "devices/tqn29/TQN29Constants.h"
#include "foundation/ByteOrder.h"
#include "foundation/XPArchive.h"

#include <cstring>

namespace
{
// Archive form: the name bytes as they stand, words 52-83, bytes 84-129.
constexpr familyarchive::RecordRun s_aTQN29InfoRuns[] = {
    {0, TQN29_DEVICE_NAME_SIZE, false}, {52, 84, true}, {84, 130, false}};
} // namespace

TQN29DeviceInfo::TQN29DeviceInfo()
{
    vSetDefaults();
}

// Fills a zeroed image and reads it back, so a record already in use loses its name, lock code and
// IP settings too.
void TQN29DeviceInfo::vSetDefaults()
{
    uint8_t bytes[TQN29_DEVICE_INFO_SIZE] = {};
    vPut32(bytes + 64, TQN29_SAMPLE_RATE);
    vPut32(bytes + 68, TQN29_SAMPLE_RATE);
    bytes[86] = 0x40;
    vFromBytes(bytes);
}

// Self is const when writing and plain when reading. The entries leave no gap: for example 98 + 32
// reserved bytes reach 130, and the two spare bytes end at 132.
template <class Self, class Io> void TQN29DeviceInfo::vMapBytes(Self& s, Io& io)
{
    io.vBytes(0, s.acName);
    io.vBytes(50, s.aucSpare50);
    io.vBytes(52, s.aucMAC);
    io.vWord(60, s.ulFirmwareVersion);
    io.vWord(64, s.ulSampleRate);
    io.vWord(68, s.ulAuxSampleRate);
    io.vWord(72, s.ulGlobalMute);
    io.vWord(76, s.ulLockCode);
    io.vWord(80, s.ulLockOptions);
    io.vByte(84, s.ucReserved84);
    io.vByte(85, s.ucAESSetup);
    io.vByte(86, s.ucReserved86);
    io.vByte(87, s.ucActivePreset);
    io.vBytes(88, s.ucGPIOConfig);
    io.vByte(92, s.ucStaticIP);
    io.vBytes(93, s.aucIPAddress);
    io.vByte(97, s.ucPrefixLength);
    io.vBytes(98, s.aucReserved98);
    io.vBytes(130, s.aucSpare130);
}

void TQN29DeviceInfo::vToBytes(uint8_t* p) const
{
    CRecordBytesWriter io(p);
    vMapBytes(*this, io);
}

void TQN29DeviceInfo::vFromBytes(const uint8_t* p)
{
    CRecordBytesReader io(p);
    vMapBytes(*this, io);
}

CXPString TQN29DeviceInfo::strGetName() const
{
    return CFixedTextField::strRead(acName, sizeof acName);
}

void TQN29DeviceInfo::vSetName(const CXPString& strName)
{
    CFixedTextField::vWrite(acName, sizeof acName, strName);
}

bool TQN29DeviceInfo::operator==(const TQN29DeviceInfo& other) const
{
    return recordlayout::bSameBytes<TQN29_DEVICE_INFO_SIZE>(*this, other);
}

void TQN29DeviceInfo::vSerialize(CXPArchive& ar)
{
    uint8_t bytes[TQN29_DEVICE_INFO_SIZE];
    // Needed on loading as well: the archive has no bytes 50-51 and 130-131, so the image must
    // already hold this record's own.
    vToBytes(bytes);
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(1);
        familyarchive::vWriteRecordRuns(ar, bytes, s_aTQN29InfoRuns);
        return;
    }

    int32_t lVersion = 0;
    if (!familyarchive::bReadVersion(ar, lVersion, 1, 1))
        return;
    // The fields are replaced only after every run was read.
    if (familyarchive::bReadRecordRuns(ar, bytes, s_aTQN29InfoRuns))
        vFromBytes(bytes);
}
