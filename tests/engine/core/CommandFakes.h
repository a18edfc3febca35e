/*
 * Lets the core run against plain records instead of real panels, groups and files. The two
 * factories install themselves when constructed and put the previous factory back when destroyed,
 * so nested ones must go in reverse order. The core receives a record's address under its own
 * pointer type and hands it back in later calls, where the factory recovers the record, answers
 * from its scripted fields or appends to its lists. Values in groups and devices are found by the
 * same six-number key. The records belong to the test or the factory and must outlive the core's
 * use of them.
 */
#pragma once
// Stand-ins for what the parameter query, the command interface and the panel fan-out reach through
// the core's factories: panels that report scripted dirty rectangles, groups, channel links, link
// groups, the edited wall-remote file and its pages, and the measurement client. Each is a small
// record handed to the core under the core's pointer type; the fakes record what the core did with
// them. Also a device that keeps the values it is given and queues a frame per sent change, and a
// peer that builds a recognisable change message.

#include "FakeCasts.h"
#include "TestDevice.h"

#include "core/Core.h"
#include "core/CoreObjectFactory.h"
#include "core/PeerMessageBuilder.h"
#include "core/SidePanelFactory.h"

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace command_fakes
{

using core_fakes::pcAs;
using core_fakes::pcFake;

// Flattens a reference into an ordered tuple so that it can key a std::map. References equal in
// all six numbers share one entry; a difference in ulExData2 alone makes two.
inline std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t> tKey(const ParamRef& r)
{
    return {r.ulDeviceId, r.ulChIdx, r.ulObj, r.ulMthd, r.ulExData1, r.ulExData2};
}

// ---- Panels ------------------------------------------------------------------------------------------

struct CFakePanel
{
    std::string strName;
    // Rectangles reported for a refresh of any reference (parameter and meter refreshes).
    std::vector<CXPRect> vecRects;
    // Reported by vOnMeterChanged, which does not read vecRects; that list answers parameter
    // refreshes.
    std::vector<CXPRect> vecMeterRects;
    // What the panel was asked, in order: "param m" / "meter m" with the method of the reference.
    std::vector<std::string> vecCalls;
    // One entry for each parameter refresh and none for a meter refresh, so the indexes match
    // vecCalls only while no meter call has been recorded.
    std::vector<std::thread::id> vecThreads;
};

// The result is a handle, not a real panel: it may be compared and passed back to the factory, but
// calling a member through it would read a CFakePanel as something else.
inline CBaseControlPanel* pcPanel(CFakePanel& p)
{
    return pcAs<CBaseControlPanel>(&p);
}

class CPanelFactory : public ISidePanelFactory
{
public:
    // Construct the factory before the core asks for its side panels, or the core gets them from
    // the factory installed earlier.
    CPanelFactory() { m_pcPrevious = pcSetSidePanelFactory(this); }
    ~CPanelFactory() override { pcSetSidePanelFactory(m_pcPrevious); }

    CSidePanelSet cCreateSidePanels(CCore&) override
    {
        CSidePanelSet set;
        for (int i = 0; i < SIDE_PANEL_COUNT; ++i)
        {
            m_acSide[i].strName = "side " + std::to_string(i);
            set.apcBase[i] = pcPanel(m_acSide[i]);
        }
        // These named pointers lead to the same records as the matching apcBase entries, so a call
        // through either one shows up in the same CFakePanel.
        set.pSystemView = pcAs<CSystemView>(&m_acSide[SIDE_PANEL_SYSTEM_VIEW]);
        set.pBatchFirmwarePanel = pcAs<CBatchFirmwarePanel>(&m_acSide[SIDE_PANEL_BATCH_FIRMWARE]);
        set.pLinkingPanel = pcAs<CLinkingPanel>(&m_acSide[SIDE_PANEL_LINKING]);
        set.pToolbarView = pcAs<CToolbarView>(&m_acSide[SIDE_PANEL_TOOLBAR]);
        return set;
    }
    // Nothing to free: the side panels are members of this factory and live as long as it does.
    void vDeleteSidePanels(const CSidePanelSet&) override {}
    void vCloseHostWindow(CBaseControlPanel*) override {}
    void vRemoveAllObjects(CSystemView*) override {}
    void vRefresh(CLinkingPanel*) override { ++m_nLinkingRefreshes; }
    void vRefresh(CRemoteFileConfigPanel*) override {}
    void vRebuildDeviceList(CBatchFirmwarePanel*) override {}
    void vUpdateButtonStates(CToolbarView*) override {}
    bool bIsUpdateRunning(CBatchFirmwarePanel*) override { return false; }
    void vOnDeviceFailed(CBatchFirmwarePanel*, int32_t) override {}

    void vOnParamChanged(CBaseControlPanel* p, const CParamValue& v, std::vector<CXPRect>& rects) override
    {
        CFakePanel* f = pcFake<CFakePanel>(p);
        f->vecCalls.push_back("param " + std::to_string(v.m_cParamRef.ulMthd));
        f->vecThreads.push_back(std::this_thread::get_id());
        // Appended, not assigned: one list can collect the rectangles of several panels, and those
        // already in it must stay.
        rects.insert(rects.end(), f->vecRects.begin(), f->vecRects.end());
    }
    void vOnMeterChanged(CBaseControlPanel* p, const CParamValue& v, std::vector<CXPRect>& rects) override
    {
        CFakePanel* f = pcFake<CFakePanel>(p);
        f->vecCalls.push_back("meter " + std::to_string(v.m_cParamRef.ulMthd));
        rects.insert(rects.end(), f->vecMeterRects.begin(), f->vecMeterRects.end());
    }
    bool bIsDeviceSelected(CBatchFirmwarePanel*, int32_t lId) override { return m_lTickedDevice == lId; }
    bool bGetGridDisplay(CSystemView*) override { return m_bGrid; }
    bool bGetAlignToGrid(CSystemView*) override { return m_bAlign; }

    CFakePanel& side(ESidePanel e) { return m_acSide[e]; }

    CFakePanel m_acSide[SIDE_PANEL_COUNT];
    // The one device reported as selected. The default -100 matches no device unless a test uses
    // that very id.
    int32_t m_lTickedDevice = -100;
    bool m_bGrid = false;
    bool m_bAlign = false;
    int m_nLinkingRefreshes = 0;

private:
    ISidePanelFactory* m_pcPrevious = nullptr;
};

// ---- Model objects -----------------------------------------------------------------------------------

struct CFakeGroup
{
    // One record type serves both system groups and link groups; the factory handles them alike.
    int32_t lId = 0;
    // Scripted answers by tKey. A reference that is not in the map reads as a default CParamValue,
    // without the requested reference in it.
    std::map<std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>, CParamValue> mapValues;
    // The answer for every reference; the one asked about is not looked at.
    bool bShared = false;
    struct CSet
    {
        CParamValue cValue;
        // The three flags in the order the core passed them to the set call.
        bool bSend, bUnused, bForward;
    };
    std::vector<CSet> vecSets;
};

struct CFakeLink
{
    uint32_t ulFlags = 0;
    std::vector<int32_t> vecDevices; // members by device id
    struct CApply
    {
        CParamValue cValue;
        // Only the address is kept. The caller's list may be gone once the call has returned, so
        // compare this pointer and do not read through it.
        std::vector<CXPRect>* pvecRects;
        CBaseControlPanel* pPanel;
        bool bSend, bNoRepeatCheck;
    };
    std::vector<CApply> vecApplied;
};

struct CFakeItem
{
    // Decides which typed get succeeds: GAIN gives out cGain, METERS gives out cMeters, and OTHER
    // neither. The text is given out for each kind.
    enum EKind
    {
        OTHER,
        GAIN,
        METERS
    } eKind = OTHER;
    std::string strText;
    CRemoteGainItemFields cGain;
    CRemoteMetersItemFields cMeters;
};

struct CFakePage
{
    // When false, the gain and meters gets fail even for an item of the right kind, while name,
    // access mask, item text and field value are still answered.
    bool bBasic = true;
    std::string strName;
    uint32_t ulAccessMask = 0;
    std::vector<CFakeItem> vecItems;
    CParamValue cFieldValue; // answer of the page's own get (reference copied from the request)
};

struct CFakeRemoteFile
{
    std::string strName;
    int32_t lLockCode = 0;
    // The core is given pointers into this vector. Fill it before the core asks for a page, since
    // adding one later may move the pages and leave those pointers dangling.
    std::vector<CFakePage> vecPages;
};

struct CFakeClient
{
    int32_t lSetting = 0;
};

// The arguments of one vApplyToLinkGroupMembers call. As in CFakeLink, the two pointers are kept
// as addresses only.
struct CLinkGroupApply
{
    int32_t iIndex;
    CParamValue cValue;
    std::vector<CXPRect>* pvecRects;
    CBaseControlPanel* pPanel;
    bool bSend, bNoRepeatCheck, bPeers;
};

class CObjectFactory : public ICoreObjectFactory
{
public:
    // Install this before the core creates its objects. The records it hands out are members, so
    // it must also outlive the core's use of them.
    CObjectFactory() { m_pcPrevious = pcSetCoreObjectFactory(this); }
    ~CObjectFactory() override { pcSetCoreObjectFactory(m_pcPrevious); }

    // Racks and undo records are not looked at here: tokens the core may keep and hand back.
    CRack* pcCreateRack(CCore&, const CXPString&, bool) override { return pcAs<CRack>(&m_cRackToken); }
    // The delete calls are empty because the core's pointers lead to members of this factory or to
    // the test's own records, which are not the core's to free.
    void vDeleteRack(CRack*) override {}
    void vDeleteLink(CLinkInfo*) override {}
    void vDeleteSystemGroup(CSystemGroup*) override {}
    void vDeleteLinkGroup(CLinkGroup*) override {}
    void vDeleteUndoRedoObject(CUndoRedoObject*) override {}
    // Each call returns the same record, so a test can script m_cRemoteFile before the core asks
    // for it.
    CRemoteFile* pcCreateRemoteFile(CCore&) override { return pcAs<CRemoteFile>(&m_cRemoteFile); }
    // The scripted name, lock code and pages survive a clear.
    void vClearRemoteFile(CRemoteFile*) override {}
    void vDeleteRemoteFile(CRemoteFile*) override {}
    CSmaartClient* pcCreateSmaartClient(CCore&) override { return pcAs<CSmaartClient>(&m_cClient); }
    void vDisconnectSmaartClient(CSmaartClient*) override {}
    void vDeleteSmaartClient(CSmaartClient*) override {}

    // Groups.
    int32_t lGetSystemGroupId(CSystemGroup* p) override { return pcFake<CFakeGroup>(p)->lId; }
    CParamValue cGetSystemGroupParameter(CSystemGroup* p, const ParamRef& r) override { return cGet(p, r); }
    // Only records the call. mapValues is left alone, so a later get still returns the scripted
    // value and not the one set here.
    void vSetSystemGroupParameter(CSystemGroup* p, const CParamValue& v, bool a, bool b, bool c) override
    {
        pcFake<CFakeGroup>(p)->vecSets.push_back({v, a, b, c});
    }
    bool bIsSystemGroupParameterShared(CSystemGroup* p, const ParamRef&) override
    {
        return pcFake<CFakeGroup>(p)->bShared;
    }
    int32_t lGetLinkGroupId(CLinkGroup* p) override { return pcFake<CFakeGroup>(p)->lId; }
    CParamValue cGetLinkGroupParameter(CLinkGroup* p, const ParamRef& r) override { return cGet(p, r); }
    void vSetLinkGroupParameter(CLinkGroup* p, const CParamValue& v, bool a, bool b, bool c) override
    {
        pcFake<CFakeGroup>(p)->vecSets.push_back({v, a, b, c});
    }
    bool bIsLinkGroupParameterShared(CLinkGroup* p, const ParamRef&) override
    {
        return pcFake<CFakeGroup>(p)->bShared;
    }
    int32_t iGetLinkGroupIndex(CCore&, const CParamValue& v) override
    {
        // With m_lLinkGroupDevice 5 and m_iLinkGroupIndex 2, a change of device 5 gives 2 and a
        // change of any other device gives -1, meaning no link group.
        return v.m_cParamRef.ulDeviceId == m_lLinkGroupDevice ? m_iLinkGroupIndex : -1;
    }
    void vApplyToLinkGroupMembers(CCore&, int32_t i, const CParamValue& v, std::vector<CXPRect>* r,
                                  CBaseControlPanel* p, bool bSend, bool bNoRepeat, bool bPeers) override
    {
        // Nothing is passed on to member devices; a test sees only that the core asked, and with
        // what.
        m_vecLinkGroupApplies.push_back({i, v, r, p, bSend, bNoRepeat, bPeers});
    }

    // Channel links.
    uint32_t ulGetLinkFlags(CLinkInfo* p) override { return pcFake<CFakeLink>(p)->ulFlags; }
    bool bLinkContainsParameter(CLinkInfo* p, const ParamRef& r) override
    {
        const auto& v = pcFake<CFakeLink>(p)->vecDevices;
        // Membership goes by device id alone: channel, object and method of the reference make no
        // difference.
        return std::find(v.begin(), v.end(), r.ulDeviceId) != v.end();
    }
    void vApplyLinkToMembers(CLinkInfo* p, const CParamValue& v, std::vector<CXPRect>* r,
                             CBaseControlPanel* pp, bool bSend, bool bNoRepeat) override
    {
        pcFake<CFakeLink>(p)->vecApplied.push_back({v, r, pp, bSend, bNoRepeat});
    }

    // The edited wall-remote file.
    bool bGetRemoteFileName(CRemoteFile* p, CXPString& s) override
    {
        s = CXPString(pcFake<CFakeRemoteFile>(p)->strName);
        return true;
    }
    bool bGetRemoteFileLockCode(CRemoteFile* p, int32_t& l) override
    {
        l = pcFake<CFakeRemoteFile>(p)->lLockCode;
        return true;
    }
    CRemoteFileBasePage* pcGetRemoteFilePage(CRemoteFile* p, uint32_t i) override
    {
        auto& pages = pcFake<CFakeRemoteFile>(p)->vecPages;
        // Null marks the end of the pages: with two pages, indexes 0 and 1 give a page and 2 gives
        // null.
        return i < pages.size() ? pcAs<CRemoteFileBasePage>(&pages[i]) : nullptr;
    }
    bool bGetPageUserAccess(CRemoteFileBasePage* p, uint32_t& m) override
    {
        m = pcFake<CFakePage>(p)->ulAccessMask;
        return true;
    }
    bool bGetPageName(CRemoteFileBasePage* p, CXPString& s) override
    {
        s = CXPString(pcFake<CFakePage>(p)->strName);
        return true;
    }
    bool bGetPageItemText(CRemoteFileBasePage* p, uint32_t i, CXPString& s) override
    {
        // An index past the last item returns false and leaves the caller's string as it was.
        const CFakeItem* pItem = pcItem(p, i);
        if (!pItem)
            return false;
        s = CXPString(pItem->strText);
        return true;
    }
    bool bGetPageValue(CRemoteFileBasePage* p, const ParamRef& r, CParamValue& v) override
    {
        v = pcFake<CFakePage>(p)->cFieldValue;
        // The scripted value may carry another reference; the answer has to name the one that was
        // asked for.
        v.m_cParamRef = r;
        return true;
    }
    bool bGetGainChangeItem(CRemoteFileBasePage* p, uint32_t i, CRemoteGainItemFields& f) override
    {
        const CFakeItem* pItem = pcItem(p, i);
        // Page, index and kind must all fit; otherwise f stays untouched and the caller sees
        // false.
        if (!pcFake<CFakePage>(p)->bBasic || !pItem || pItem->eKind != CFakeItem::GAIN)
            return false;
        f = pItem->cGain;
        return true;
    }
    bool bGetMetersItem(CRemoteFileBasePage* p, uint32_t i, CRemoteMetersItemFields& f) override
    {
        const CFakeItem* pItem = pcItem(p, i);
        if (!pcFake<CFakePage>(p)->bBasic || !pItem || pItem->eKind != CFakeItem::METERS)
            return false;
        f = pItem->cMeters;
        return true;
    }

    // The measurement client.
    bool bGetSmaartSetting(CSmaartClient* p, int32_t& l) override
    {
        l = pcFake<CFakeClient>(p)->lSetting;
        return true;
    }
    void vSetSmaartSetting(CSmaartClient* p, int32_t l) override { pcFake<CFakeClient>(p)->lSetting = l; }

    // Only its address matters: it gives the core a non-null rack pointer to keep.
    char m_cRackToken = 0;
    CFakeRemoteFile m_cRemoteFile;
    CFakeClient m_cClient;
    int32_t m_lLinkGroupDevice = -100; // changes of this device belong to link group m_iLinkGroupIndex
    int32_t m_iLinkGroupIndex = 0;
    std::vector<CLinkGroupApply> m_vecLinkGroupApplies;

private:
    // A template because system groups and link groups arrive under different pointer types. It
    // uses find, so asking for an unknown reference adds no entry to the map.
    template <class T> static CParamValue cGet(T* p, const ParamRef& r)
    {
        const auto& m = pcFake<CFakeGroup>(p)->mapValues;
        auto it = m.find(tKey(r));
        return it == m.end() ? CParamValue() : it->second;
    }
    // The pointer leads into the page's own vector and is good only until that vector changes; the
    // callers here copy from it at once.
    static const CFakeItem* pcItem(CRemoteFileBasePage* p, uint32_t i)
    {
        const auto& items = pcFake<CFakePage>(p)->vecItems;
        return i < items.size() ? &items[i] : nullptr;
    }

    ICoreObjectFactory* m_pcPrevious = nullptr;
};

// The same record could also go through pcLinkGroup, but sets from both roles would then land in
// one vecSets.
inline CSystemGroup* pcSystemGroup(CFakeGroup& g)
{
    return pcAs<CSystemGroup>(&g);
}
inline CLinkGroup* pcLinkGroup(CFakeGroup& g)
{
    return pcAs<CLinkGroup>(&g);
}
inline CLinkInfo* pcLink(CFakeLink& l)
{
    return pcAs<CLinkInfo>(&l);
}

// ---- Devices -----------------------------------------------------------------------------------------

// Keeps every value it is given (its settings) and, when asked to send, queues one frame with the
// reference's channel, object and method and the first value word. Shared and linkable references
// are scripted.
class CValueDevice : public CTestDevice
{
public:
    CValueDevice(int32_t lId, const uint8_t* mac = nullptr) : CTestDevice(201, lId, mac) {}

    // The order matters: the value is stored and recorded first, then the hook runs, then the
    // frame is queued. A hook that calls cGetParameter therefore sees the new value, while this
    // command's frame is not yet queued.
    uint32_t ulExecuteCommand(const CParamValue& v, CExecuteFlags cFlags) override
    {
        const bool bSend = cFlags.bSend;
        const bool bNoRepeatCheck = cFlags.bNoRepeatCheck;
        const bool bLinks = cFlags.bLinks;
        m_mapValues[tKey(v.m_cParamRef)] = v;
        m_vecExecuted.push_back({v, bSend, bNoRepeatCheck, bLinks});
        if (m_fnOnExecute)
            m_fnOnExecute(v);
        if (bSend)
        {
            std::vector<uint8_t> payload;
            vPutLE32(payload, v.ulValue);
            auto* p = new CCommsMessage();
            // The length 4 is the single value word put into the payload above; lValue is not
            // sent.
            p->vSetMessage(v.m_cParamRef.ulChIdx, v.m_cParamRef.ulObj, v.m_cParamRef.ulMthd, 4,
                           payload.data(), true);
            p->m_bNoRepeatCheck = bNoRepeatCheck;
            // The frame is handed over to the device here and must not be used or freed
            // afterwards.
            vAddCommsMessage(p);
        }
        return 0;
    }
    CParamValue cGetParameter(const ParamRef& r) override
    {
        auto it = m_mapValues.find(tKey(r));
        if (it != m_mapValues.end())
            return it->second;
        // An unknown reference gives a value that carries just that reference, and nothing is
        // stored for it.
        return CParamValue(r);
    }
    bool bIsParameterSharedWithPeers(const CParamValue&) override { return m_bShared; }
    bool bIsLinkableParam(const ParamRef&) override { return m_bLinkable; }
    uint32_t ulGetNumInputs() override { return m_ulInputs; }

    // Presets a value without a trace: no entry in m_vecExecuted, no hook and no frame.
    void vSet(const CParamValue& v) { m_mapValues[tKey(v.m_cParamRef)] = v; }

    struct CExecuted
    {
        CParamValue cValue;
        bool bSend, bNoRepeatCheck, bLinks;
    };
    std::map<std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>, CParamValue> m_mapValues;
    // Holds every executed command, including those with bSend false, which queue no frame.
    std::vector<CExecuted> m_vecExecuted;
    // Runs inside ulExecuteCommand on the calling thread, so the command does not finish before it
    // returns.
    std::function<void(const CParamValue&)> m_fnOnExecute;
    bool m_bShared = false;
    bool m_bLinkable = false;
    uint32_t m_ulInputs = 4;
};

// A peer program: the change message is channel -5, object 0, method 0 with the value's method and
// first value word, so tests can tell which change reached which peer.
class CPeerDevice : public CTestDevice, public IPeerMessageBuilder
{
public:
    explicit CPeerDevice(int32_t lId) : CTestDevice(PEER_MODEL_ID, lId) {}

    CCommsMessage* pcBuildPeerMessage(const CParamValue& v) override
    {
        m_vecBuilt.push_back(v);
        std::vector<uint8_t> payload;
        // Method first, then value: a change of method 3 to value 5 gives the words 3 and 5, eight
        // bytes in all.
        vPutLE32(payload, static_cast<uint32_t>(v.m_cParamRef.ulMthd));
        vPutLE32(payload, v.ulValue);
        auto* p = new CCommsMessage();
        p->vSetMessage(PEER_MESSAGE_CHANNEL, 0, 0, 8, payload.data(), true);
        p->m_bNoRepeatCheck = true; // every forwarded change stays visible to the test
        return p;
    }

    // One entry per message built, with the full value, including the device and channel that the
    // message itself leaves out.
    std::vector<CParamValue> m_vecBuilt;
};

// The kind is not checked against the values: cValue(r, 1, 5) sets ulValue to 5 and leaves lValue
// 0, so a test must fill the field that its kind reads.
inline CParamValue cValue(ParamRef r, int32_t lKind, uint32_t ulValue, int32_t lValue = 0)
{
    CParamValue v(r);
    v.ulValueType = lKind;
    v.ulValue = ulValue;
    v.lValue = lValue;
    return v;
}

} // namespace command_fakes
