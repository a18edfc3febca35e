#pragma once
// The measurement-program stand-in on loopback and a core's client pointed at it (discovery probes
// go to 127.0.0.1 only), with the panels of that core fed the live traces as shown panels are. For
// the panel tests that follow a stream onto an EQ graph.
//
//   CSmaartStandInRig rig;                 // before the core: it installs the side-panel hooks
//   ... make the core and the panel ...
//   ASSERT_TRUE(rig.bConnect(*core.pcGetSmaartClient(), 2));
//   client.vToggleMeasurement(0);

#include "SmaartStandIn.h"
#include "measurement/SmaartClient.h"
#include "support/QuietSidePanelFactory.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

// Every panel counts as shown and gets the traces as the interface's hooks hand them on.
class CTraceForwardingPanels : public CQuietSidePanelFactory
{
public:
    bool bIsPanelShown(CBaseControlPanel*) override { return true; }
    void vOnRTAData(CBaseControlPanel* pPanel, const MeasurementTrace& v, uint32_t ulSlot,
                    int32_t lOffset) override
    {
        if (m_fnForward)
            m_fnForward(pPanel, v, ulSlot, lOffset);
    }
    std::function<void(CBaseControlPanel*, const MeasurementTrace&, uint32_t, int32_t)> m_fnForward;
};

class CSmaartStandInRig
{
public:
    static bool bWaitFor(const std::function<bool()>& fn,
                         std::chrono::milliseconds timeout = std::chrono::seconds(5))
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end)
        {
            if (fn())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return fn();
    }

    static std::vector<CSmaartStandIn::CMeasurement> vecMeasurements(size_t n, float fLevel = -20.0f)
    {
        std::vector<CSmaartStandIn::CMeasurement> v;
        for (size_t i = 0; i < n; ++i)
        {
            CSmaartStandIn::CMeasurement m;
            m.strName = "Mic " + std::to_string(i + 1);
            m.strEndpoint = "/api/v4/stream/" + std::to_string(i + 1);
            m.ulColour = 0xFFFF8000 + uint32_t(i);
            m.fLevel = fLevel;
            v.push_back(m);
        }
        return v;
    }

    // Starts the stand-in with n measurements and points the client's discovery at it.
    bool bStart(CSmaartClient& cClient, size_t n, uint32_t ulRateHz = 30)
    {
        CSmaartStandIn::CSettings s;
        s.vecProbePorts = {{0, "HELO"}};
        s.vecMeasurements = vecMeasurements(n);
        s.ulStreamRateHz = ulRateHz;
        s.ulPointsPerMessage = 200;
        m_pStandIn = std::make_unique<CSmaartStandIn>(s);
        std::string strError;
        if (!m_pStandIn->bStart(strError))
            return false;
        CSmaartDiscoverySettings d;
        d.vecAdapters = {"127.0.0.1"};
        d.strProbeAddress = "127.0.0.1";
        d.usReplyPort = 0;
        d.vecProbes = {{m_pStandIn->vecGetProbePorts()[0], CSmaartDiscoverySettings::ulSignature("HELO")}};
        cClient.vSetDiscoverySettings(d);
        return true;
    }

    // Connected, with the list and every measurement's details in.
    static bool bWaitForList(CSmaartClient& cClient, size_t n)
    {
        return bWaitFor(
            [&]
            {
                return cClient.bIsConnected() && cClient.ulGetMeasurementCount() == n &&
                       (n == 0 || cClient.ulGetMeasurementColour(uint32_t(n) - 1).m_ucAlpha != 0);
            });
    }

    // The stand-in started and the client connected to it.
    bool bConnect(CSmaartClient& cClient, size_t n, uint32_t ulRateHz = 30)
    {
        if (!bStart(cClient, n, ulRateHz))
            return false;
        cClient.vConnectOrDiscover();
        return bWaitForList(cClient, n);
    }

    CTraceForwardingPanels m_cPanels;
    std::unique_ptr<CSmaartStandIn> m_pStandIn;
};
