#pragma once
// The K37 family's copies as the locked preset options window sees them: eight PEQ bands per
// output; output k's channel is 4 + k; its link mask is entry 4 + k of the record's link bytes.

#include "ui/dialogs/LockedPresetTarget.h"

class CK37Device;
class CK37ProcObjSet;
struct K37DeviceMemoryInfo;

class CK37LockedPresetTarget final : public ILockedPresetTarget
{
public:
    // None of the three is owned; the copies outlive the window.
    CK37LockedPresetTarget(CK37Device* pDevice, CK37ProcObjSet* pProcObjs, K37DeviceMemoryInfo* pMemInfo)
        : m_pcK37Device(pDevice), m_pcK37ProcObjs(pProcObjs), m_pcK37MemoryInfo(pMemInfo)
    {
    }

    uint32_t ulGetNumOutputs() const override;
    uint8_t ucGetLinkMask(uint32_t ulOutput) const override;
    uint32_t ulGetNumPEQBands() const override;
    uint8_t* pucGetLockByte(ELockedObject eObject, uint32_t ulOutput, uint32_t ulBand) override;

private:
    CK37Device* m_pcK37Device;
    CK37ProcObjSet* m_pcK37ProcObjs;
    K37DeviceMemoryInfo* m_pcK37MemoryInfo;
};
