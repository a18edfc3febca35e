// libs: vantor_rz6 vantor_model vantor_core
// Arbitrary bytes as an RZ6 FIR coefficient text: the first byte picks the count allowed (any mode,
// 0-3). The reader never reads outside the text; what it accepts holds at most that many values,
// each what a number of magnitude below 128 gives in fixed point.
#include "devices/rz6/RZ6Device.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint32_t ulMax = CRZ6Device::ulGetMaxFIRTaps(data[0] & 0x03);
    std::vector<char> vecText(data + 1, data + size); // its own block: a read past it is caught
    std::vector<int32_t> vecValues;
    const CRZ6Device::EFIRText e =
        CRZ6Device::eParseFIRCoefficients(vecText.data(), vecText.size(), ulMax, vecValues);
    if (e == CRZ6Device::FIR_TEXT_OK && vecValues.size() > ulMax)
        __builtin_trap();
    if (vecValues.size() > ulMax + 1)
        __builtin_trap();
    return 0;
}
