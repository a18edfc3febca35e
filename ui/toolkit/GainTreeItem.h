#pragma once
// One row of the device gain tree: a device, a fixed group, a channel, module or output, or a gain
// target (a leaf). Rows are owned by the tree's flat list, in display order; a row's children list
// only points at them.

#include "model/RemoteParamTarget.h"

#include <cstdint>
#include <string>
#include <vector>

class CGainTreeItem
{
public:
    // Row kinds; their captions are the tree's.
    enum EKind : uint32_t
    {
        KIND_DEVICE = 1,
        KIND_INPUT_CHANNELS = 2,
        KIND_OUTPUT_CHANNELS = 3,
        KIND_MODULES = 4,
        KIND_MATRIX_GAINS = 5,
        KIND_MATRIX_OUTPUT = 6,
        KIND_SOURCE_GAINS = 7,
        KIND_INPUT_PROCESSING = 8,
        KIND_MODULE_SOURCES = 9,
        KIND_INPUT_CHANNEL = 10,
        KIND_MODULE = 11,
        KIND_NETWORK_MATRIX_GAINS = 12,
        KIND_NETWORK_MATRIX_OUTPUT = 13,
        KIND_GAIN = 14,
        KIND_INPUTS = 15,
        KIND_OUTPUTS = 16,
        KIND_ANALOGUE_INPUTS = 17,
        KIND_AES_INPUTS = 18,
        KIND_DANTE_INPUTS = 19,
        KIND_FAILOVER_SOURCES = 20,
        KIND_ANALOGUE_OUTPUTS = 21,
        KIND_AES_OUTPUTS = 22,
        KIND_DANTE_OUTPUTS = 23,
        KIND_PROCESSING = 24,
    };

    // Depth 0, no children, hidden, a cleared target, no name, value -1.
    CGainTreeItem(uint32_t ulKind, const uint8_t* ucMAC, uint32_t ulDeviceId);

    bool bIsLeaf() const { return m_ulKind == KIND_GAIN; }
    // It has children and its first child is shown.
    bool bIsExpanded() const;
    // Hides every descendant, at any depth.
    void vCollapse();
    // A row without children is left alone; an expanded one collapses; a collapsed one shows its
    // direct children (deeper rows keep their state).
    void vToggle();

    // ---- Members, in order
    uint32_t m_ulKind;
    int32_t m_nDepth = 0;
    std::vector<CGainTreeItem*> m_vecChildren;
    uint8_t m_bVisible = 0;
    CRemoteParamTarget m_cTarget;
    std::string m_strName;
    uint8_t m_ucMAC[6] = {};
    uint32_t m_ulDeviceId;
    int32_t m_nValue = -1;
};
