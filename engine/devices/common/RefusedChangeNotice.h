#pragma once
// A change made here that a device does not apply (a lock holds its parameter, or the value would
// take its object out of range) is never dropped without a word: the refusal is printed, and the
// user is told which changes were refused and why. A fader dragged against a lock refuses a change
// at every step, so the refusals are gathered: the first one since the user was last told posts one
// message to the main thread, and every refusal until that message is shown joins it (the same
// parameter and reason counted once).
//
// One notice per device, any thread: its list has a mutex of its own, taken after every other lock
// and never held while anything else is called.

#include "core/ParamValue.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

class CDevice;

class CRefusedChangeNotice
{
public:
    // Prints the refusal of cValue on cDevice for strWhy and has the user told (posted through the
    // device's core; without a core or an interface it is printed only).
    void vAdd(CDevice& cDevice, const CParamValue& cValue, const std::string& strWhy);

    // The text of the refusals gathered so far, which are then forgotten; empty when there are none.
    std::string strTake(const std::string& strDeviceName);

private:
    struct CRefusal
    {
        std::string strWhere;
        ParamRef cRef;
        std::string strWhy;
    };
    static constexpr size_t MAX_LISTED = 12;

    std::mutex m_cMutex;
    std::vector<CRefusal> m_vecRefusals;
    // Refusals beyond the listed ones, which the text counts only.
    size_t m_nUnlisted = 0;
};
