/*
 * Asks how a preset recall should treat links and groups and turns the ticks into one integer. The
 * constructor builds the boxes, wires their clicks and ends with windowDidLoad, which fills in the
 * two texts and greys the half that does not apply. Each click handler unticks the choices that
 * contradict the clicked one, so okPressed finds at most one tick per pair. Both okPressed and
 * cancelPressed store _result before they end the window, and the caller reads it afterwards
 * through result().
 */
#include "ui/panels/rz8/RZ8PresetRecallRunTimeOptionsWindowController.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

RZ8PresetRecallRunTimeOptionsWindowController::RZ8PresetRecallRunTimeOptionsWindowController(
    CRZ8Device* pDevice, bool bShowLinks, const std::string& strLinks, bool bShowGroups,
    const std::string& strGroups, QWidget* pParent)
    : COptionsWindow("RZ8PresetRecallRunTimeOptionsWindowController", QStringLiteral("Preset Recall Options"),
                     pParent),
      _pcDevice(pDevice), _showLinkDialog(bShowLinks), _showGroupDialog(bShowGroups),
      _strWhatWillHappenLinks(strLinks), _strWhatWillHappenGroups(strGroups)
{
    const auto pcCheck = [this](const char* pchName, const char* pchCaption)
    { return pcMakeCheck(pchName, pchCaption); };
    // Word wrap lets a long explanation run over several lines instead of widening the window.
    const auto pcText = [this](const char* pchName)
    {
        auto* p = new QLabel(this);
        p->setObjectName(QString::fromLatin1(pchName));
        p->setWordWrap(true);
        return p;
    };
    _optionDoNotRecallCheck = pcCheck("optionDoNotRecallCheck", "Do not recall the preset");
    _optionRecallPresetButNotMultiDeviceLinkCheck = pcCheck("optionRecallPresetButNotMultiDeviceLinkCheck",
                                                            "Recall, but leave out links to other devices");
    _optionRecallPresetAndTryImplementLinkCheck =
        pcCheck("optionRecallPresetAndTryImplementLinkCheck", "Recall and try to implement the links");
    _optionRecallPresetButNotMultiDeviceGroupCheck = pcCheck(
        "optionRecallPresetButNotMultiDeviceGroupCheck", "Recall, but leave out groups with other devices");
    _optionRecallPresetAndTryImplementGroupCheck =
        pcCheck("optionRecallPresetAndTryImplementGroupCheck", "Recall and try to implement the groups");
    _whatHappensToLinksText = pcText("whatHappensToLinksText");
    _whatHappensToGroupsText = pcText("whatHappensToGroupsText");

    auto* pcLayout = new QVBoxLayout(this);
    pcLayout->addWidget(_optionDoNotRecallCheck);
    auto* pcLinks = new QGroupBox(QStringLiteral("Links"), this);
    auto* pcLinksLayout = new QVBoxLayout(pcLinks);
    pcLinksLayout->addWidget(_whatHappensToLinksText);
    pcLinksLayout->addWidget(_optionRecallPresetButNotMultiDeviceLinkCheck);
    pcLinksLayout->addWidget(_optionRecallPresetAndTryImplementLinkCheck);
    pcLayout->addWidget(pcLinks);
    auto* pcGroups = new QGroupBox(QStringLiteral("Groups"), this);
    auto* pcGroupsLayout = new QVBoxLayout(pcGroups);
    pcGroupsLayout->addWidget(_whatHappensToGroupsText);
    pcGroupsLayout->addWidget(_optionRecallPresetButNotMultiDeviceGroupCheck);
    pcGroupsLayout->addWidget(_optionRecallPresetAndTryImplementGroupCheck);
    pcLayout->addWidget(pcGroups);
    vAddButtons(pcLayout);

    // The signal is clicked and not toggled because setChecked does not emit clicked, so a handler
    // can untick other boxes without starting their handlers. With toggled, ticking a recall
    // option while "Do not recall" is ticked would untick that box, whose handler would then clear
    // the new tick.
    connect(_optionDoNotRecallCheck, &QCheckBox::clicked, this, [this] { doNotRecallPressed(); });
    connect(_optionRecallPresetAndTryImplementLinkCheck, &QCheckBox::clicked, this,
            [this] { recallLinksImplementPressed(); });
    connect(_optionRecallPresetButNotMultiDeviceLinkCheck, &QCheckBox::clicked, this,
            [this] { recallLinksButNoMultiPressed(); });
    connect(_optionRecallPresetAndTryImplementGroupCheck, &QCheckBox::clicked, this,
            [this] { recallGroupsImplementPressed(); });
    connect(_optionRecallPresetButNotMultiDeviceGroupCheck, &QCheckBox::clicked, this,
            [this] { recallGroupsButNoMultiPressed(); });

    // Comes last because it writes through the label and box pointers, which are null until the
    // widgets above exist.
    windowDidLoad();
}

RZ8PresetRecallRunTimeOptionsWindowController::~RZ8PresetRecallRunTimeOptionsWindowController() = default;

void RZ8PresetRecallRunTimeOptionsWindowController::windowDidLoad()
{
    setLinkAndGroupEnabled();
}

// Disabling a box greys it but keeps its tick, and okPressed looks at isChecked alone, so a tick
// set by code on a disabled box still counts.
void RZ8PresetRecallRunTimeOptionsWindowController::setLinkAndGroupEnabled()
{
    _whatHappensToLinksText->setText(QString::fromUtf8(_strWhatWillHappenLinks.c_str()));
    _whatHappensToGroupsText->setText(QString::fromUtf8(_strWhatWillHappenGroups.c_str()));
    _whatHappensToLinksText->setEnabled(_showLinkDialog);
    _optionRecallPresetButNotMultiDeviceLinkCheck->setEnabled(_showLinkDialog);
    _optionRecallPresetAndTryImplementLinkCheck->setEnabled(_showLinkDialog);
    _whatHappensToGroupsText->setEnabled(_showGroupDialog);
    _optionRecallPresetButNotMultiDeviceGroupCheck->setEnabled(_showGroupDialog);
    _optionRecallPresetAndTryImplementGroupCheck->setEnabled(_showGroupDialog);
}

// Runs on unticking as well as ticking, since clicked comes for both. After unticking, no box is
// left ticked, and okPressed still answers -1.
void RZ8PresetRecallRunTimeOptionsWindowController::doNotRecallPressed()
{
    _optionRecallPresetButNotMultiDeviceLinkCheck->setChecked(false);
    _optionRecallPresetAndTryImplementLinkCheck->setChecked(false);
    _optionRecallPresetButNotMultiDeviceGroupCheck->setChecked(false);
    _optionRecallPresetAndTryImplementGroupCheck->setChecked(false);
}

// Leaves the two group boxes alone, as links and groups are answered independently of each other.
void RZ8PresetRecallRunTimeOptionsWindowController::recallLinksImplementPressed()
{
    _optionDoNotRecallCheck->setChecked(false);
    _optionRecallPresetButNotMultiDeviceLinkCheck->setChecked(false);
}

void RZ8PresetRecallRunTimeOptionsWindowController::recallLinksButNoMultiPressed()
{
    _optionDoNotRecallCheck->setChecked(false);
    _optionRecallPresetAndTryImplementLinkCheck->setChecked(false);
}

// The counterpart for groups: it clears only the other group choice and "Do not recall", so a link
// choice survives.
void RZ8PresetRecallRunTimeOptionsWindowController::recallGroupsImplementPressed()
{
    _optionDoNotRecallCheck->setChecked(false);
    _optionRecallPresetButNotMultiDeviceGroupCheck->setChecked(false);
}

void RZ8PresetRecallRunTimeOptionsWindowController::recallGroupsButNoMultiPressed()
{
    _optionDoNotRecallCheck->setChecked(false);
    _optionRecallPresetAndTryImplementGroupCheck->setChecked(false);
}

// Builds the answer from the links first, then adds the groups. Implementing both gives 2 | 1 = 3,
// links alone 2, groups alone 1. Leaving out one or both kinds with nothing to implement gives 0,
// a plain recall. With no box ticked the answer stays -1, the same as "Do not recall".
void RZ8PresetRecallRunTimeOptionsWindowController::okPressed()
{
    int32_t nResult = -1;
    if (!_optionDoNotRecallCheck->isChecked())
    {
        // L is the answer without the group bit, where -1 means that none of the three boxes
        // tested below is ticked.
        int32_t L = -1;
        if (_optionRecallPresetAndTryImplementLinkCheck->isChecked())
            L = 2;
        else if (_optionRecallPresetButNotMultiDeviceGroupCheck->isChecked() ||
                 _optionRecallPresetButNotMultiDeviceLinkCheck->isChecked())
            L = 0;
        // The case L == -1 needs its own value, because -1 has every bit set and -1 | 1 would stay
        // -1, which means no recall.
        if (_optionRecallPresetAndTryImplementGroupCheck->isChecked())
            nResult = L == -1 ? 1 : (L | 1);
        else
            nResult = L;
    }
    // Set before the window ends, so that whoever waits for the end finds the final answer.
    _result = nResult;
    vEndAccepted();
}

void RZ8PresetRecallRunTimeOptionsWindowController::cancelPressed()
{
    // Overwrites whatever setResult may have stored earlier, so cancelling cannot return an old
    // answer.
    _result = -1;
    COptionsWindow::cancelPressed();
}
