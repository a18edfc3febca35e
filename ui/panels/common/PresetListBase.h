#pragma once
// Base of the device families' preset lists, over the toolkit control the list is drawn as (a plain
// control, or a scrollable list): what every family's list does the same way.
//
// - The list keeps no copy of the presets: every read is a query on its reference with the method
//   and extra words of the request (cRequest), every change a command through the core.
// - Renaming in place: a text field over a row, grown by 1 pixel, filled with the preset's name made
//   valid UTF-8; the typed name goes to the family's vCommitPresetName one turn of the main loop
//   later, and is dropped when the list has gone by then.
//
//   class CXYZPresetControl : public CPresetListBase<CScrollableListControl> { ... };

#include "core/ParamValue.h"
#include "foundation/PlatformServices.h"
#include "foundation/XPRect.h"
#include "foundation/XPString.h"
#include "platform/InPlaceTextField.h"
#include "ui/toolkit/BaseControl.h"
#include "ui/toolkit/EditDelegate.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

template <class TControl> class CPresetListBase : public TControl
{
public:
    using TControl::TControl;

    // The typed name of the preset being renamed; the family sends it to the device.
    virtual void vCommitPresetName(const CXPString& strText) = 0;

protected:
    // A request on the list's reference: the device and channel of the reference with the method
    // and extra words given.
    ParamRef cRequest(int32_t nMethod, int32_t nExData1, int32_t nExData2) const
    {
        ParamRef r = this->m_cParamRef;
        r.ulMthd = nMethod;
        r.ulExData1 = nExData1;
        r.ulExData2 = nExData2;
        return r;
    }
    // The rename field's delegate: its commit is vCommitPresetName while the list lives.
    EditDelegateHolder pcMakeRenameDelegate()
    {
        return std::make_shared<CEditDelegate>(this->cGetLifeToken(),
                                               [this](const CXPString& s) { vCommitPresetName(s); });
    }
    // Opens the rename field over rRow grown by 1 pixel with the name, in a new delegate kept in
    // pHolder (the old one released first).
    void vOpenRenameEditor(EditDelegateHolder& pHolder, const CXPRect& rRow, const std::string& strName)
    {
        const CXPRect rEditor{rRow.left - 1, rRow.top - 1, rRow.right + 1, rRow.bottom + 1};
        const CXPString strText(sMakeValidUTF8(strName));
        CBaseControl::vReleaseEditDelegate(pHolder);
        pHolder = pcMakeRenameDelegate();
        m_pcRenameField = CEditDelegate::pcOpenEditor(this->m_pcPanel, rEditor, strText, 0, 0, pHolder);
    }
    // A rename begun while this list's last field is still there: its name (typed, or on its way to
    // the device once the field has ended) is handed on first, then fnOpen runs from the main queue,
    // after that commit, so that the new field is filled with the name the commit gave. A rename
    // action handled before the commit of a field that a click has just ended (a quick click on a
    // Rename button) would otherwise show the old name, and committing it would undo the rename.
    // False when no field is there: the caller opens its field at once.
    bool bOpenAfterRenameField(std::function<void()> fnOpen)
    {
        return CEditDelegate::bOpenAfterField(m_pcRenameField, this->cGetLifeToken(), std::move(fnOpen));
    }

private:
    QPointer<CInPlaceTextField> m_pcRenameField;
};
