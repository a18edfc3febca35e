/*
 * Answers questions about a model id from three tables that share no id. An id found in none of
 * them is not a K37 and has no outputs, yet the rate and reference lookups still return their
 * fallback values.
 */
#include "families/k37/K37ModelInfo.h"

#include <algorithm>
#include <iterator>

namespace
{
// Model ids of the K37 units, by output naming and start rate.
const int32_t g_alNumbered96k[] = {201, 204, 209, 217, 218, 239};
const int32_t g_alNumbered48k[] = {202, 215, 216, 220, 224};
const int32_t g_alLettered[] = {206, 207, 210, 211, 213, 214, 221, 222, 225,
                                228, 230, 231, 232, 233, 236, 237, 242, 243};

template <size_t N> bool bIn(const int32_t (&a)[N], int32_t lModel)
{
    return std::find(std::begin(a), std::end(a), lModel) != std::end(a);
}
} // namespace

bool CK37ModelInfo::bIsK37(int32_t lModel)
{
    return bIn(g_alNumbered96k, lModel) || bIn(g_alNumbered48k, lModel) || bIn(g_alLettered, lModel);
}

bool CK37ModelInfo::bHasLetteredOutputs(int32_t lModel)
{
    return bIn(g_alLettered, lModel);
}

uint32_t CK37ModelInfo::ulGetOutputCount(int32_t lModel)
{
    if (!bIsK37(lModel))
        return 0;
    return bHasLetteredOutputs(lModel) ? 6 : 8;
}

uint32_t CK37ModelInfo::ulGetDefaultSampleRate(int32_t lModel)
{
    // Only the first table gives 96000; lettered units and unknown ids fall through to 48000.
    return bIn(g_alNumbered96k, lModel) ? 96000 : 48000;
}

int32_t CK37ModelInfo::lGetDynamicsReference(int32_t lModel)
{
    return lModel == 216 ? 1000 : 2200;
}

int32_t CK37ModelInfo::lGetLimiterReference(int32_t lModel)
{
    // Lettered units are settled first, so this differs from the dynamics reference only for them:
    // model 206 gives 1400 here and 2200 there.
    if (bHasLetteredOutputs(lModel))
        return 1400;
    return lModel == 216 ? 1000 : 2200;
}
