#pragma once
// A state of a wall-remote source-select item: its name and the sources it enables.

#include "model/RemoteParamTarget.h"

#include <string>
#include <vector>

struct CRemoteSourceState
{
    std::string m_strName;
    std::vector<CRemoteParamTarget> m_vecTargets;

    bool operator==(const CRemoteSourceState& o) const
    {
        return m_strName == o.m_strName && m_vecTargets == o.m_vecTargets;
    }
};

// int32 count; per state its name, then its target list (in the given word order). On load the
// states are appended; a count the data cannot hold fails the archive.
void vSerializeSourceStateList(
    std::vector<CRemoteSourceState>& vec, CXPArchive& ar,
    const CRemoteParamTarget::WordOrder& aOrder = CRemoteParamTarget::WORDS_IN_ORDER, size_t nWords = 6);
// The item walks over the targets of every state.
bool bAllStateTargetsHaveMAC(const std::vector<CRemoteSourceState>& vec);
void vResolveStatesMAC(std::vector<CRemoteSourceState>& vec, int32_t lDeviceId, const uint8_t* ucMAC);
bool bReplaceStatesMAC(std::vector<CRemoteSourceState>& vec, const uint8_t* ucOld, const uint8_t* ucNew);
void vSetStatesDeviceType(std::vector<CRemoteSourceState>& vec, const uint8_t* ucMAC, int32_t lModelType);
