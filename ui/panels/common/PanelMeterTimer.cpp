/*
 * Gathers meter readings and passes them on in batches, at most one per timer tick. vAdd queues
 * readings and starts the timer, whose timeout calls vFlush.
 */
#include "ui/panels/common/PanelMeterTimer.h"

#include "core/ParamValue.h"

#include <QTimer>

CPanelMeterTimer::CPanelMeterTimer(ApplyFunction fnApply)
    : m_fnApply(std::move(fnApply)), m_pcTimer(std::make_unique<QTimer>())
{
    // Single shot, so the timer stops by itself and only the next vAdd restarts it.
    m_pcTimer->setSingleShot(true);
    m_pcTimer->setInterval(TICK_MS);
    QObject::connect(m_pcTimer.get(), &QTimer::timeout, m_pcTimer.get(), [this] { vFlush(); });
}

CPanelMeterTimer::~CPanelMeterTimer()
{
    m_pcTimer->stop();
    for (CParamValue* v : m_vecPending)
        delete v;
}

void CPanelMeterTimer::vAdd(std::vector<CParamValue*>& vecReadings)
{
    // Kept in arrival order: a later reading of the same meter overwrites an earlier one when applied.
    m_vecPending.insert(m_vecPending.end(), vecReadings.begin(), vecReadings.end());
    vecReadings.clear();
    if (!m_vecPending.empty() && !m_pcTimer->isActive())
        m_pcTimer->start();
}

void CPanelMeterTimer::vFlush()
{
    if (m_vecPending.empty())
        return;
    // The queue is emptied before fnApply runs, so readings added during that call wait for a
    // later batch.
    auto* pList = new std::vector<CParamValue*>(std::move(m_vecPending));
    m_vecPending.clear();
    if (m_fnApply)
    {
        m_fnApply(pList);
        return;
    }
    for (CParamValue* v : *pList)
        delete v;
    delete pList;
}
