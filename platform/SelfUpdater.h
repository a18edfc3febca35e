#pragma once
// The application's self-update service as the preferences see it: one shared instance, the
// automatic-check setting (kept in the platform's settings store) and a request to check in the
// background. This build ships no update channel: the program never reaches outside the machine,
// so a check only notes that none could be made. The preferences flag is still stored and shown.

#include <functional>

class CSelfUpdater
{
public:
    static CSelfUpdater& sharedUpdater();

    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool bOn);
    // Starts a check that reports nothing unless an update is found; with no update channel it
    // only prints a line and counts the request.
    void checkForUpdatesInBackground();
    int nGetBackgroundChecks() const { return m_nBackgroundChecks; }

    // Tests: where the setting lives (default: the settings store) and a counter reset.
    struct CStore
    {
        std::function<bool()> fnRead;
        std::function<void(bool)> fnWrite;
    };
    void vSetStore(CStore cStore);
    void vResetCounters() { m_nBackgroundChecks = 0; }

private:
    CSelfUpdater() = default;
    CStore m_cStore;
    int m_nBackgroundChecks = 0;
};
