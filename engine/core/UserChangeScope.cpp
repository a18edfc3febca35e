/*
 * Keeps the open scopes of each thread as a stack linked through m_pPrevious, so they must end in
 * the reverse order of their opening.
 */
#include "core/UserChangeScope.h"

#include "core/SpareBlockAllocator.h"

namespace
{
thread_local CUserChangeScope* t_pInnermost = nullptr;
}

CUserChangeScope::CUserChangeScope(const CParamValue& cValue) : m_cValue(cValue), m_pPrevious(t_pInnermost)
{
    t_pInnermost = this;
}

CUserChangeScope::~CUserChangeScope()
{
    t_pInnermost = m_pPrevious;
}

std::shared_ptr<const CParamValue> CUserChangeScope::pcCurrent()
{
    CUserChangeScope* p = t_pInnermost;
    if (!p)
        return nullptr;
    // Later calls share this one copy, which may outlive the scope, while m_cValue only refers to
    // the caller's value.
    if (!p->m_pcShared)
        p->m_pcShared =
            std::allocate_shared<const CParamValue>(CSpareBlockAllocator<CParamValue>(), p->m_cValue);
    return p->m_pcShared;
}
