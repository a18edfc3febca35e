/*
 * Turns a page reported by the remote into a page item. The fixed head is read first, then
 * pcCreatePXRItem makes an item of the reported type and bPXRReadBody fills its lists from the
 * same reader. The reads must follow the wire order, as each one starts where the last ended.
 */
#include "devices/remotes/PXRPageReader.h"

#include "devices/remotes/PXRGFSeriesSourceSelectItemData.h"
#include "devices/remotes/PXRGainChangeItemData.h"
#include "devices/remotes/PXRPresetRecallItemData.h"
#include "devices/remotes/PXRRoutingChangeItemData.h"
#include "devices/remotes/PXRSourceSelectItemData.h"
#include "devices/remotes/WallRemoteReplyReader.h"

namespace
{

// The leading page index plus the record's header; a shorter reply is refused before anything is
// read.
constexpr uint32_t PXRR_BODY = 4 + PXR_PAGE_HEADER_BYTES; // 76
// The gain targets start 88 bytes into the record: its header, the three gain words and the count.
constexpr uint32_t PXRR_GAIN_TARGETS = PXR_PAGE_HEADER_BYTES + 16;

bool bPXRReadBody(CWallRemoteReplyReader& c, CPXRItemData& cPage, uint32_t ulRecordLength)
{
    switch (cPage.nGetType())
    {
    case PXR_ITEM_PRESET_RECALL:
        return bReadWallRemotePresetTargets(c, static_cast<CPXRPresetRecallItemData&>(cPage).m_vecTargets);
    case PXR_ITEM_GAIN_CHANGE:
        return bReadWallRemoteGainBody(c, static_cast<CPXRGainChangeItemData&>(cPage), ulRecordLength,
                                       PXRR_GAIN_TARGETS);
    case PXR_ITEM_ROUTING_CHANGE:
        return bReadWallRemoteParamTargets(c, static_cast<CPXRRoutingChangeItemData&>(cPage).m_vecTargets, 5);
    case PXR_ITEM_SOURCE_SELECT:
    {
        auto& cP = static_cast<CPXRSourceSelectItemData&>(cPage);
        // The outputs come before the states on the wire, and a failure in the first list skips
        // the second.
        return bReadWallRemoteParamTargets(c, cP.m_vecOutputs, 4) &&
               bReadWallRemoteStates(c, cP.m_vecStates, 4);
    }
    case PXR_ITEM_GF_SERIES_SOURCE_SELECT:
        return bReadWallRemoteStates(c, static_cast<CPXRGFSeriesSourceSelectItemData&>(cPage).m_vecStates, 5);
    default:
        return false;
    }
}

} // namespace

CPXRReportedPage cReadPXRReportedPage(const uint8_t* p, uint32_t ulLength)
{
    CPXRReportedPage cOut;
    if (!p || ulLength < PXRR_BODY)
        return cOut;
    CWallRemoteReplyReader c(p, ulLength);
    CByteReader& r = c.r();
    cOut.lPage = r.lInt32();
    const uint32_t ulRecordLength = r.ulUInt32();
    r.lInt32(); // the index again
    cOut.lType = r.lInt32();
    const std::string strName = c.strText(60);
    // A refused index is still reported in lPage, for instance 40, so callers must test pcPage
    // before using it.
    if (cOut.lPage < 0 || cOut.lPage >= PXR_PAGE_SLOTS)
        return cOut;
    std::unique_ptr<CPXRItemData> pcPage = pcCreatePXRItem(cOut.lType, strName);
    if (!pcPage || !bPXRReadBody(c, *pcPage, ulRecordLength))
        return cOut;
    // The item is handed over only here, so a body that broke off halfway is dropped with the
    // local pointer.
    cOut.pcPage = std::move(pcPage);
    return cOut;
}
