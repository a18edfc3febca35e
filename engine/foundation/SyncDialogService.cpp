/*
 * Passes the re-sync question and its withdrawal to whichever implementation is installed, held in
 * one atomic pointer.
 */
#include "foundation/SyncDialogService.h"

#include <atomic>

namespace
{
std::atomic<ISyncDialogService*> s_pcService{nullptr};
} // namespace

ISyncDialogService* pcSetSyncDialogService(ISyncDialogService* p)
{
    return s_pcService.exchange(p);
}

int32_t nRunSyncDialog(CCore* pCore, int32_t lDeviceId, const std::string& strWarning,
                       const std::string& strName, uint32_t ulOptions, const CGUID& cGuid)
{
    // Loaded once, so the test and the call use the same pointer even if another thread exchanges
    // it in between.
    if (ISyncDialogService* p = s_pcService.load())
        return p->nRunSyncDialog(pCore, lDeviceId, strWarning, strName, ulOptions, cGuid);
    return 0;
}

void vWithdrawSyncDialog(const CGUID& cGuid)
{
    if (ISyncDialogService* p = s_pcService.load())
        p->vWithdrawSyncDialog(cGuid);
}
