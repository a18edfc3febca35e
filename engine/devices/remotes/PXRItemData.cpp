/*
 * Archives and encodes what the five kinds of page have in common, and creates a page from its
 * type word. bSerialize and nEncode handle the shared head themselves and then call the virtual
 * body methods of the kind. A new kind needs a case in pcCreatePXRItem as well as those methods.
 */
#include "devices/remotes/PXRItemData.h"

#include "devices/remotes/PXRGFSeriesSourceSelectItemData.h"
#include "devices/remotes/PXRGainChangeItemData.h"
#include "devices/remotes/PXRPresetRecallItemData.h"
#include "devices/remotes/PXRRoutingChangeItemData.h"
#include "devices/remotes/PXRSourceSelectItemData.h"
#include "devices/remotes/HB6ItemData.h"
#include "foundation/XPArchive.h"
#include "model/ByteWriter.h"

bool CPXRItemData::bSerialize(CXPArchive& ar)
{
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(1);
        vArchiveWriteString(ar, m_strName);
    }
    else
    {
        int32_t lVersion = 0;
        if (!ar.bReadInt32(lVersion))
            return false;
        if (lVersion != 1)
        {
            ar.vSetFailed();
            return false;
        }
        vArchiveReadString(ar, m_strName);
    }
    // A body is read only after a good name, since it would otherwise start at the wrong place.
    if (ar.bIsGood())
        vSerializeBody(ar);
    return ar.bIsGood();
}

size_t CPXRItemData::nEncode(int32_t lPage, uint8_t* pchBuffer, size_t nCapacity) const
{
    const int64_t llSize = llGetEncodedSize();
    if (!pchBuffer || llSize > static_cast<int64_t>(nCapacity))
        return 0;
    CByteWriter w(pchBuffer, nCapacity);
    // The record length leaves out the trailer: an empty body gives a size of 76 and a length of
    // 72.
    w.vInt32(static_cast<int32_t>(llSize - static_cast<int64_t>(PXR_PAGE_TRAILER_BYTES)));
    w.vInt32(lPage);
    w.vInt32(nGetType());
    // The text and target forms are those of the touch remote's pane messages.
    vPutHB6Text(w, m_strName, HB6_NAME_FIELD_BYTES);
    vEncodeBody(w);
    w.vInt32(0);
    // A body that writes another number of bytes than llGetBodySize announced yields 0, and the
    // buffer's contents must then be ignored.
    return w.nGetPosition() == static_cast<size_t>(llSize) ? w.nGetPosition() : 0;
}

std::unique_ptr<CPXRItemData> pcCreatePXRItem(int32_t lType, const std::string& strName)
{
    switch (lType)
    {
    case PXR_ITEM_PRESET_RECALL:
        return std::make_unique<CPXRPresetRecallItemData>(strName);
    case PXR_ITEM_GAIN_CHANGE:
        return std::make_unique<CPXRGainChangeItemData>(strName);
    case PXR_ITEM_ROUTING_CHANGE:
        return std::make_unique<CPXRRoutingChangeItemData>(strName);
    case PXR_ITEM_SOURCE_SELECT:
        return std::make_unique<CPXRSourceSelectItemData>(strName);
    case PXR_ITEM_GF_SERIES_SOURCE_SELECT:
        return std::make_unique<CPXRGFSeriesSourceSelectItemData>(strName);
    default:
        return nullptr;
    }
}
