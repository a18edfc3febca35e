#pragma once
// One row of a collapsible tree list of the wall-remote editors: a device, a group, a channel or
// module, or a source. Items are owned by their list's flat vector, in display order (each item
// followed by its descendants); the children vector only points at them.

#include "model/RemoteParamTarget.h"

#include <cstdint>
#include <string>
#include <vector>

class CTreeListItem
{
public:
    enum EType : int32_t
    {
        TYPE_DEVICE = 1,
        TYPE_INPUT_GROUP = 2,  // "Input Processing"
        TYPE_OUTPUT_GROUP = 3, // "Output Modules"
        TYPE_CHANNEL = 4,
        TYPE_MODULE = 5,
        TYPE_SOURCE = 6,
    };

    CTreeListItem(int32_t nType, const uint8_t* ucMAC, int32_t nDeviceId);

    // Collapses an open item, opens a closed one (its children only: a reopened node shows its
    // children collapsed); nothing for an item without children.
    void vToggleExpanded();
    // Hides every descendant.
    void vCollapse();
    // The first child is shown.
    bool bIsExpanded() const;

    // ---- Members, in order
    int32_t m_nType;
    int32_t m_nDepth = 0; // 0 device, 1 group, 2 channel or module, 3 source
    std::vector<CTreeListItem*> m_vecChildren;
    uint8_t m_bShown = 0;
    std::string m_strName;
    uint8_t m_aucMAC[6] = {};
    int32_t m_nDeviceId;
    int32_t m_nChannel = -1;
    CRemoteParamTarget m_cTarget;
};
