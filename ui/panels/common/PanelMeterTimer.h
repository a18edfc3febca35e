#pragma once
// The one shared meter timer of the interface. Meter readings of every device wait here and are
// handed on together on one tick (30 Hz), so each panel repaints its dirty meter rectangles at
// most once a tick however many units report. The timer idles while nothing waits.
//
// Main thread only. Readings are owned from vAdd until handed to the apply function, which takes
// them (and the list) over; readings still waiting when the timer goes are freed.

#include <functional>
#include <memory>
#include <vector>

class CParamValue;
class QTimer;

class CPanelMeterTimer
{
public:
    static constexpr int TICK_MS = 33; // 30 Hz

    // fnApply gets the readings of one tick, in arrival order, and owns the list and its values.
    using ApplyFunction = std::function<void(std::vector<CParamValue*>*)>;
    explicit CPanelMeterTimer(ApplyFunction fnApply);
    ~CPanelMeterTimer();
    CPanelMeterTimer(const CPanelMeterTimer&) = delete;
    CPanelMeterTimer& operator=(const CPanelMeterTimer&) = delete;

    // Takes the readings over (the vector is left empty) and starts the timer if it idles.
    void vAdd(std::vector<CParamValue*>& vecReadings);
    // Hands the readings waiting now to the apply function (the tick).
    void vFlush();
    size_t nGetWaitingCount() const { return m_vecPending.size(); }
    QTimer* pcGetTimer() const { return m_pcTimer.get(); }

private:
    ApplyFunction m_fnApply;
    std::unique_ptr<QTimer> m_pcTimer;
    std::vector<CParamValue*> m_vecPending; // owned
};
