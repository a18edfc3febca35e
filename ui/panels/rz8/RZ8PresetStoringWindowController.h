#pragma once
// The question the RZ8 device asks before it stores its settings as a preset: which parts the
// preset shall hold. Nine check boxes, one per part (the seven recall-option categories, system
// groups, links); OK hands back the store flags the ticked boxes make (bit n for box n), Cancel
// leaves the result 0, which stores nothing. The links box can be ticked only when input or module
// processing is stored and one of those is in a link of the device, the groups box only when module
// processing is stored and a module is in one of its system groups.

#include "ui/panels/common/OptionsWindow.h"

#include <QCheckBox>
#include <QPointer>

#include <array>
#include <cstdint>

class CRZ8Device;

class RZ8PresetStoringWindowController : public COptionsWindow
{
public:
    enum EStoreBit : uint32_t
    {
        STORE_INPUT_PROC_SOURCES = 0x001,
        STORE_INPUT_PROC = 0x002,
        STORE_MODULE_SOURCES = 0x004,
        STORE_MODULE_PROC = 0x008,
        STORE_FAILOVERS = 0x010,
        STORE_DANTE_INPUT_SOURCES = 0x020,
        STORE_OUTPUT_ROUTING = 0x040,
        STORE_GROUPS = 0x080,
        STORE_LINKS = 0x100,
    };
    static constexpr int BOXES = 9;

    // init:withOldStoreFlags: (the flags of the preset overwritten, 0 for a free slot).
    RZ8PresetStoringWindowController(CRZ8Device* pDevice, uint32_t ulOldFlags, QWidget* pParent = nullptr);
    ~RZ8PresetStoringWindowController() override;

    void okPressed() override;
    // Sent by storeInputProcCheck and storeModuleProcCheck.
    void inputProcPressed();
    void outputProcPressed();
    // The enable rules of the links and groups boxes (a disabled box is unticked).
    void isSetLinkEnabled();
    void isSetGroupEnabled();

    uint32_t result() const { return _result; }
    void setResult(uint32_t ulResult) { _result = ulResult; }

    // The box of store bit n (0-8) and its outlet name.
    QCheckBox* pcGetCheck(int n) const { return m_apcChecks[static_cast<size_t>(n)]; }
    static const char* pchOutletName(int n);
    QCheckBox* storeInputProcSourcesCheck() const { return pcGetCheck(0); }
    QCheckBox* storeInputProcCheck() const { return pcGetCheck(1); }
    QCheckBox* storeModuleSourcesCheck() const { return pcGetCheck(2); }
    QCheckBox* storeModuleProcCheck() const { return pcGetCheck(3); }
    QCheckBox* storeFailoversCheck() const { return pcGetCheck(4); }
    QCheckBox* storeDanteInputSourcesCheck() const { return pcGetCheck(5); }
    QCheckBox* storeOutputRoutingCheck() const { return pcGetCheck(6); }
    QCheckBox* storeGroupCheck() const { return pcGetCheck(7); }
    QCheckBox* storeLinkCheck() const { return pcGetCheck(8); }
    // ---- Members
    CRZ8Device* _pcDevice; // not owned
    uint32_t _ulOldFlags;
    uint32_t _result = 0;

private:
    void windowDidLoad();
    // Unticks and disables a box, or enables it as it stands.
    static void vEnable(QCheckBox* pcCheck, bool bEnabled);

    std::array<QPointer<QCheckBox>, BOXES> m_apcChecks;
};
