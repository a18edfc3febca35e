/*
 * Keeps two process-wide tables keyed by family number, one of handler factories and one of devsim
 * program additions, both guarded by one mutex. The two lookups first call
 * vRegisterEmulatorFamilies, so callers need no set-up step.
 */
#include "FamilyHandlerRegistry.h"

#include "FamilyHandler.h"

#include <map>
#include <mutex>

namespace
{

struct CRegistry
{
    std::mutex m_cMutex;
    std::map<uint32_t, FamilyHandlerFactory> m_mapFactories;
    std::map<uint32_t, CEmulatorFamilyProgram> m_mapPrograms;
};

// A local static is built on first use, and thread-safely, so registration does not depend on
// static initialisation order.
CRegistry& cRegistry()
{
    static CRegistry s_cRegistry;
    return s_cRegistry;
}

} // namespace

void CFamilyHandlerRegistry::vRegister(uint32_t ulFamily, FamilyHandlerFactory fnFactory)
{
    CRegistry& r = cRegistry();
    std::lock_guard<std::mutex> lock(r.m_cMutex);
    if (fnFactory)
        r.m_mapFactories[ulFamily] = std::move(fnFactory);
    else
        r.m_mapFactories.erase(ulFamily);
}

std::shared_ptr<CFamilyHandler> CFamilyHandlerRegistry::pcCreate(uint32_t ulFamily)
{
    // Must come before the lock is taken: registering locks the same mutex, which is not
    // recursive.
    vRegisterEmulatorFamilies();
    // The factory is copied under the lock but called after its release, so it may use the
    // registry itself, and a concurrent vRegister cannot destroy it during the call.
    FamilyHandlerFactory fnFactory;
    {
        CRegistry& r = cRegistry();
        std::lock_guard<std::mutex> lock(r.m_cMutex);
        const auto it = r.m_mapFactories.find(ulFamily);
        if (it != r.m_mapFactories.end())
            fnFactory = it->second;
    }
    std::shared_ptr<CFamilyHandler> pcHandler = fnFactory ? fnFactory() : nullptr;
    return pcHandler ? pcHandler : std::make_shared<CFamilyHandler>();
}

void CFamilyHandlerRegistry::vRegisterProgram(uint32_t ulFamily, CEmulatorFamilyProgram cProgram)
{
    // The key wins over whatever number the caller left in the program, so the entries of
    // vecGetPrograms carry the right family.
    cProgram.m_ulFamily = ulFamily;
    CRegistry& r = cRegistry();
    std::lock_guard<std::mutex> lock(r.m_cMutex);
    r.m_mapPrograms[ulFamily] = std::move(cProgram);
}

std::vector<CEmulatorFamilyProgram> CFamilyHandlerRegistry::vecGetPrograms()
{
    vRegisterEmulatorFamilies();
    CRegistry& r = cRegistry();
    std::lock_guard<std::mutex> lock(r.m_cMutex);
    std::vector<CEmulatorFamilyProgram> vec;
    for (const auto& [ulFamily, cProgram] : r.m_mapPrograms)
        vec.push_back(cProgram);
    return vec;
}
