#pragma once
// The question the RZ8 device asks before it recalls a preset whose links or system groups reach
// other devices: do not recall, or recall and, for the links and for the groups each, either leave
// out what spans other devices or try to implement it. The device explains in two texts what will
// happen; the parts that do not apply are disabled. The answer is one integer: -1 do not recall,
// else bit 0 implement the groups, bit 1 implement the links.

#include "ui/panels/common/OptionsWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>

#include <cstdint>
#include <string>

class CRZ8Device;

class RZ8PresetRecallRunTimeOptionsWindowController : public COptionsWindow
{
public:
    // init:withShowLink:withLinkString:withShowGroup:withGroupString:
    RZ8PresetRecallRunTimeOptionsWindowController(CRZ8Device* pDevice, bool bShowLinks,
                                                  const std::string& strLinks, bool bShowGroups,
                                                  const std::string& strGroups, QWidget* pParent = nullptr);
    ~RZ8PresetRecallRunTimeOptionsWindowController() override;

    void setLinkAndGroupEnabled();
    void okPressed() override;
    // Cancel: do not recall (-1).
    void cancelPressed() override;
    // The options are exclusive pairs: each unticks the choices it excludes.
    void doNotRecallPressed();
    void recallLinksImplementPressed();
    void recallGroupsImplementPressed();
    void recallLinksButNoMultiPressed();
    void recallGroupsButNoMultiPressed();

    int32_t result() const { return _result; }
    void setResult(int32_t nResult) { _result = nResult; }

    QCheckBox* optionDoNotRecallCheck() const { return _optionDoNotRecallCheck; }
    QCheckBox* optionRecallPresetButNotMultiDeviceLinkCheck() const
    {
        return _optionRecallPresetButNotMultiDeviceLinkCheck;
    }
    QCheckBox* optionRecallPresetAndTryImplementLinkCheck() const
    {
        return _optionRecallPresetAndTryImplementLinkCheck;
    }
    QCheckBox* optionRecallPresetButNotMultiDeviceGroupCheck() const
    {
        return _optionRecallPresetButNotMultiDeviceGroupCheck;
    }
    QCheckBox* optionRecallPresetAndTryImplementGroupCheck() const
    {
        return _optionRecallPresetAndTryImplementGroupCheck;
    }
    QLabel* whatHappensToLinksText() const { return _whatHappensToLinksText; }
    QLabel* whatHappensToGroupsText() const { return _whatHappensToGroupsText; }

    // ---- Members
    CRZ8Device* _pcDevice; // not owned
    bool _showLinkDialog;
    bool _showGroupDialog;
    std::string _strWhatWillHappenLinks;
    std::string _strWhatWillHappenGroups;
    int32_t _result = -1;

private:
    void windowDidLoad();

    QPointer<QCheckBox> _optionDoNotRecallCheck;
    QPointer<QCheckBox> _optionRecallPresetButNotMultiDeviceLinkCheck;
    QPointer<QCheckBox> _optionRecallPresetAndTryImplementLinkCheck;
    QPointer<QCheckBox> _optionRecallPresetButNotMultiDeviceGroupCheck;
    QPointer<QCheckBox> _optionRecallPresetAndTryImplementGroupCheck;
    QPointer<QLabel> _whatHappensToLinksText;
    QPointer<QLabel> _whatHappensToGroupsText;
};
