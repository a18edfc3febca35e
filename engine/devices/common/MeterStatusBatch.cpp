/*
 * Gathers heap-allocated meter values in a list that changes owner when it is posted. The list
 * holds raw pointers, so until then the batch must delete them itself: vFree does so for the
 * destructor and for a batch that cannot be posted.
 */
#include "devices/common/MeterStatusBatch.h"

#include "foundation/PlatformServices.h"

#include <climits>
#include <cmath>

CMeterStatusBatch::CMeterStatusBatch(int32_t lDeviceId)
    : m_lDeviceId(lDeviceId), m_pvecValues(std::make_unique<std::vector<CParamValue*>>())
{
}

CMeterStatusBatch::~CMeterStatusBatch()
{
    vFree();
}

void CMeterStatusBatch::vAddLevel(int32_t lChannel, int32_t lObject, int32_t lBand, int32_t lLevel)
{
    auto pcValue = std::make_unique<CParamValue>();
    pcValue->m_cParamRef = ParamRef{m_lDeviceId, lChannel, lObject, 0, lBand, 0};
    pcValue->ulValueType = PVT_LEVEL;
    pcValue->lValue = lLevel;
    m_pvecValues->push_back(pcValue.release());
}

bool CMeterStatusBatch::bPost(CCore* pCore)
{
    // The interface applies and frees the list; nobody would free it without an interface.
    if (m_pvecValues->empty() || !pcGetPlatformServices())
    {
        vFree();
        return false;
    }
    // Released before posting, so that the destructor cannot delete what the interface now owns. A
    // new list follows at once, as the other methods dereference m_pvecValues unchecked.
    std::vector<CParamValue*>* pvecPosted = m_pvecValues.release();
    m_pvecValues = std::make_unique<std::vector<CParamValue*>>();
    PostUIMessage(pCore, UIMSG_METER_UPDATE_PARAMETER, reinterpret_cast<uintptr_t>(pvecPosted), 0);
    return true;
}

void CMeterStatusBatch::vFree()
{
    for (CParamValue* pcValue : *m_pvecValues)
        delete pcValue;
    m_pvecValues->clear();
}

int32_t CMeterStatusBatch::lMeterLevel(uint32_t ulWord, double dFullScale)
{
    // The logarithm of 0 has no integer form. Half of full scale gives 2000 x -0.30103, so -602.
    if (ulWord == 0)
        return INT32_MIN;
    return static_cast<int32_t>(2000.0 * std::log10(static_cast<double>(ulWord) / dFullScale));
}
