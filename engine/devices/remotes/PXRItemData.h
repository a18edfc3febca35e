#pragma once
// An item of the button remote: one page of its forty, of five kinds. An item has a name and no
// colour; it keeps its archive record inside the remote's settings archive, after its type word.
// Its target operations are those of the touch remote's panes, except that every item but the
// preset recall learns the model type of the devices it targets.

#include <cstdint>
#include <memory>
#include <string>

class CXPArchive;

enum : int32_t
{
    PXR_ITEM_PRESET_RECALL = 1,
    PXR_ITEM_GAIN_CHANGE = 2,
    PXR_ITEM_ROUTING_CHANGE = 3,
    PXR_ITEM_SOURCE_SELECT = 4,
    PXR_ITEM_GF_SERIES_SOURCE_SELECT = 8,
};

class CPXRItemData
{
public:
    explicit CPXRItemData(const std::string& strName) : m_strName(strName) {}
    virtual ~CPXRItemData() = default;
    CPXRItemData(const CPXRItemData&) = delete;
    CPXRItemData& operator=(const CPXRItemData&) = delete;

    virtual int32_t nGetType() const = 0;
    // No examined target with an all-zero MAC.
    virtual bool bIsResolved() const { return true; }
    // Targets with an all-zero MAC that name the device id take the MAC.
    virtual void vResolveDeviceMAC(int32_t /*lDeviceId*/, const uint8_t* /*ucMAC*/) {}
    // Targets with the old MAC take the new one; true when any had it.
    virtual bool bReplaceMAC(const uint8_t* /*ucOld*/, const uint8_t* /*ucNew*/) { return false; }
    // Targets with that (non-zero) MAC take the model type as word 1.
    virtual void vSetTargetDeviceType(int32_t /*lDeviceId*/, const uint8_t* /*ucMAC*/, int32_t /*lModelType*/)
    {
    }
    // Base part (int32 version 1, name), then the body (its own version first). A base part of
    // another version reads nothing more and fails the archive (nothing after it is in step); a body
    // of a version the type does not know reads nothing more of it and keeps the defaults. On load
    // false only when the archive failed.
    bool bSerialize(CXPArchive& ar);

    std::string m_strName;

protected:
    virtual void vSerializeBody(CXPArchive& ar) = 0;
};

// A new item of the type word with the name and the type's defaults, or null for another type.
std::unique_ptr<CPXRItemData> pcCreatePXRItem(int32_t lType, const std::string& strName = std::string());
