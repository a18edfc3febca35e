#pragma once
// The meter values of one status report of a device, handed to the interface whole: the family's
// status handler adds a value for each meter that a shown view needs, then posts the batch as one
// meter update (interface message 1020), which the interface applies and frees. An empty batch, or
// one made without an interface to take it, is freed here; nothing is posted for it.
//
// Comms thread, one batch per report; the batch is not touched after it was posted.

#include "core/ParamValue.h"

#include <cstdint>
#include <memory>
#include <vector>

class CCore;

class CMeterStatusBatch
{
public:
    explicit CMeterStatusBatch(int32_t lDeviceId);
    ~CMeterStatusBatch();
    CMeterStatusBatch(const CMeterStatusBatch&) = delete;
    CMeterStatusBatch& operator=(const CMeterStatusBatch&) = delete;

    // A level (hundredths of dB, or INT32_MIN for silence) for the meter {device, channel, object,
    // method 0, band (ulExData1), 0}.
    void vAddLevel(int32_t lChannel, int32_t lObject, int32_t lBand, int32_t lLevel);
    bool bIsEmpty() const { return m_pvecValues->empty(); }
    const std::vector<CParamValue*>& vecValues() const { return *m_pvecValues; }

    // Posts the values as one meter update to the core's interface; true when posted. The batch is
    // empty afterwards either way.
    bool bPost(CCore* pCore);

    // A meter word against its full-scale word in hundredths of dB (2000 x log10(word / full
    // scale), truncated); 0 is silence, INT32_MIN.
    static int32_t lMeterLevel(uint32_t ulWord, double dFullScale);

private:
    void vFree();

    int32_t m_lDeviceId;
    std::unique_ptr<std::vector<CParamValue*>> m_pvecValues;
};
