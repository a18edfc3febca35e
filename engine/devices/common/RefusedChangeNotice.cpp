/*
 * Prints each refused change at once and gathers the distinct ones under the mutex until a task on
 * the main thread takes them as one text. The call of vAdd that finds nothing gathered posts that
 * task; later calls just add to the list. strTake empties the list, so the next refusal posts
 * again.
 */
#include "devices/common/RefusedChangeNotice.h"

#include "core/Core.h"
#include "core/Device.h"
#include "foundation/PlatformServices.h"

#include <cstdio>

void CRefusedChangeNotice::vAdd(CDevice& cDevice, const CParamValue& cValue, const std::string& strWhy)
{
    const ParamRef& r = cValue.m_cParamRef;
    std::string strWhere = cDevice.strGetChannelNameForRef(r).sGetString();
    // Channel indexes count from 0 and are shown from 1: index 0 reads "Channel 1", a negative one
    // "Device".
    if (strWhere.empty())
        strWhere = r.ulChIdx < 0 ? "Device" : "Channel " + std::to_string(r.ulChIdx + 1);
    std::printf("Change refused on \"%s\": %s object %d method %d: %s\n",
                cDevice.m_strName.sGetString().c_str(), strWhere.c_str(), r.ulObj, r.ulMthd, strWhy.c_str());
    std::fflush(stdout);

    bool bFirst = false;
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        // Read before the insertion and under the same lock, so two threads cannot both find the
        // list empty and post twice.
        bFirst = m_vecRefusals.empty() && m_nUnlisted == 0;
        bool bKnown = false;
        for (const CRefusal& c : m_vecRefusals)
            bKnown = bKnown || (!(c.cRef != r) && c.strWhy == strWhy);
        if (!bKnown && m_vecRefusals.size() < MAX_LISTED)
            m_vecRefusals.push_back(CRefusal{strWhere, r, strWhy});
        else if (!bKnown)
            ++m_nUnlisted;
    }
    CCore* pcCore = cDevice.m_pCore;
    if (!bFirst || !pcCore)
        return;
    // Told on the main thread, once the work in hand is done; dropped when the device has gone.
    CDevice* pcDevice = &cDevice;
    pcCore->vPostToMainThread(
        [this, pcDevice]
        {
            // The text is empty when another call of strTake took the refusals first; no box is
            // shown then.
            const std::string strText = strTake(pcDevice->m_strName.sGetString());
            if (!strText.empty())
                bShowMessageBox(CXPString(strText), 0);
        },
        pcDevice);
}

std::string CRefusedChangeNotice::strTake(const std::string& strDeviceName)
{
    std::vector<CRefusal> vecRefusals;
    size_t nUnlisted = 0;
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        // Swapped out so that the text is built without the lock, while new refusals start a fresh
        // list.
        vecRefusals.swap(m_vecRefusals);
        std::swap(nUnlisted, m_nUnlisted);
    }
    if (vecRefusals.empty())
        return {};
    // With 12 listed and 3 unlisted the heading says 15 changes and the last line "and 3 more".
    const size_t nCount = vecRefusals.size() + nUnlisted;
    std::string strText = (nCount == 1 ? std::string("A change") : std::to_string(nCount) + " changes") +
                          " to \"" + strDeviceName + (nCount == 1 ? "\" was" : "\" were") + " not made:";
    for (const CRefusal& c : vecRefusals)
    {
        strText += "\n" + c.strWhere + ": object " + std::to_string(c.cRef.ulObj) + ", parameter " +
                   std::to_string(c.cRef.ulMthd);
        if (c.cRef.ulExData1 || c.cRef.ulExData2)
            strText +=
                " (" + std::to_string(c.cRef.ulExData1) + ", " + std::to_string(c.cRef.ulExData2) + ")";
        strText += ": " + c.strWhy;
    }
    if (nUnlisted > 0)
        strText += "\nand " + std::to_string(nUnlisted) + " more";
    return strText;
}
