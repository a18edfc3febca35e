/*
 * Keeps the automatic-check setting and counts requests to check, through one shared object.
 */
#include "platform/SelfUpdater.h"

#include <QSettings>

#include <cstdio>

namespace
{
const char* const AUTO_CHECK_KEY = "SUEnableAutomaticChecks";
} // namespace

CSelfUpdater& CSelfUpdater::sharedUpdater()
{
    static CSelfUpdater cUpdater;
    return cUpdater;
}

bool CSelfUpdater::automaticallyChecksForUpdates() const
{
    // Reading and writing each fall back to QSettings on their own, so a store has to supply both
    // functions or the flag is written in one place and read from another.
    if (m_cStore.fnRead)
        return m_cStore.fnRead();
    // A new installation checks automatically, as a new preferences record does.
    return QSettings().value(QString::fromLatin1(AUTO_CHECK_KEY), true).toBool();
}

void CSelfUpdater::setAutomaticallyChecksForUpdates(bool bOn)
{
    if (m_cStore.fnWrite)
        return m_cStore.fnWrite(bOn);
    QSettings().setValue(QString::fromLatin1(AUTO_CHECK_KEY), bOn);
}

void CSelfUpdater::checkForUpdatesInBackground()
{
    ++m_nBackgroundChecks;
    std::printf("Update check skipped: no update channel in this build\n");
}

void CSelfUpdater::vSetStore(CStore cStore)
{
    // An empty store brings the QSettings record back into use.
    m_cStore = std::move(cStore);
}
