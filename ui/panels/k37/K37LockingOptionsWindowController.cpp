#include "ui/panels/k37/K37LockingOptionsWindowController.h"

#include "core/DSPDevice.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
const char* const kOutlets[32] = {
    "disableEditInputGainsCheck",     "disableViewInputGainsCheck",  "disableEditInputEQCheck",
    "disableViewInputEQCheck",        "disableEditInputDEQCheck",    "disableViewInputDEQCheck",
    "disableEditInputDelayCheck",     "disableViewInputDelayCheck",  "disableEditInputCompCheck",
    "disableViewInputCompCheck",      "disableEditMatrixCheck",      "disableViewMatrixCheck",
    "disableEditOutputGainsCheck",    "disableViewOutputGainsCheck", "disableEditOutputEQCheck",
    "disableViewOutputEQCheck",       "disableEditOutputDEQCheck",   "disableViewOutputDEQCheck",
    "disableEditOutputDelayCheck",    "disableViewOutputDelayCheck", "disableEditOutputLimitersCheck",
    "disableViewOutputLimitersCheck", "disableViewInputPhaseCheck",  "disableViewOutputPhaseCheck",
    "disableEditOutputMutesCheck",    "disableViewOutputMutesCheck", "disablePresetStoreCheck",
    "disablePresetRecallCheck",       "disableRoutingWizardCheck",   "disableSampleRateChangeCheck",
    "disableEditAESConfigCheck",      "disableOpenSaveFilesCheck",
};

// A row of an edit/view table: caption, the edit bit and the view bit (-1: none).
struct CRow
{
    const char* pchCaption;
    int nEdit;
    int nView;
};

const CRow kInputRows[] = {{"Gains", 0, 1},  {"EQ", 2, 3},          {"Dynamic EQ", 4, 5},
                           {"Delays", 6, 7}, {"Compressors", 8, 9}, {"Polarity", -1, 22}};
const CRow kMatrixRows[] = {{"Matrix", 10, 11}};
const CRow kOutputRows[] = {{"Gains", 12, 13},  {"EQ", 14, 15},       {"Dynamic EQ", 16, 17},
                            {"Delays", 18, 19}, {"Limiters", 20, 21}, {"Polarity", -1, 23},
                            {"Mutes", 24, 25}};
} // namespace

const char* K37LockingOptionsWindowController::pchOutletName(int nBit)
{
    return nBit >= 0 && nBit < 32 ? kOutlets[nBit] : "";
}

K37LockingOptionsWindowController::K37LockingOptionsWindowController(uint32_t ulFlags, CDSPDevice* pDevice,
                                                                     QWidget* pParent)
    : COptionsWindow("K37LockingOptionsWindowController", QStringLiteral("Restricted Control Panel Options"),
                     pParent),
      _ulRestrictionFlags(ulFlags), _pcDevice(pDevice), _result(ulFlags)
{
    for (int b = 0; b < 32; ++b)
        m_apcChecks[static_cast<size_t>(b)] = pcMakeCheck(kOutlets[b]);

    auto fnTable = [this](const char* pchTitle, const CRow* pRows, size_t nRows)
    {
        auto* pcBox = new QGroupBox(QString::fromLatin1(pchTitle), this);
        auto* pcGrid = new QGridLayout(pcBox);
        pcGrid->addWidget(new QLabel(QStringLiteral("Disable Edit"), pcBox), 0, 1);
        pcGrid->addWidget(new QLabel(QStringLiteral("Disable View"), pcBox), 0, 2);
        for (size_t i = 0; i < nRows; ++i)
        {
            const int nRow = static_cast<int>(i) + 1;
            pcGrid->addWidget(new QLabel(QString::fromLatin1(pRows[i].pchCaption), pcBox), nRow, 0);
            if (pRows[i].nEdit >= 0)
                pcGrid->addWidget(m_apcChecks[static_cast<size_t>(pRows[i].nEdit)], nRow, 1, Qt::AlignCenter);
            pcGrid->addWidget(m_apcChecks[static_cast<size_t>(pRows[i].nView)], nRow, 2, Qt::AlignCenter);
        }
        return pcBox;
    };

    auto* pcColumns = new QHBoxLayout;
    auto* pcLeft = new QVBoxLayout;
    pcLeft->addWidget(fnTable("Inputs", kInputRows, std::size(kInputRows)));
    pcLeft->addWidget(fnTable("Matrix", kMatrixRows, std::size(kMatrixRows)));
    pcLeft->addStretch(1);
    auto* pcRight = new QVBoxLayout;
    pcRight->addWidget(fnTable("Outputs", kOutputRows, std::size(kOutputRows)));

    // Device-wide items: one box each.
    auto* pcDeviceBox = new QGroupBox(QStringLiteral("Device"), this);
    auto* pcDeviceGrid = new QGridLayout(pcDeviceBox);
    const struct
    {
        const char* pchCaption;
        int nBit;
    } kDeviceRows[] = {{"Disable Preset Store", 26},           {"Disable Preset Recall", 27},
                       {"Disable Routing Wizard", 28},         {"Disable Sample Rate Change", 29},
                       {"Disable AES Configuration Edit", 30}, {"Disable Opening and Saving Files", 31}};
    int nRow = 0;
    for (const auto& r : kDeviceRows)
    {
        auto* pcLabel = new QLabel(QString::fromLatin1(r.pchCaption), pcDeviceBox);
        if (r.nBit == 29)
            _labelSampleRate = pcLabel;
        if (r.nBit == 30)
            _labelAES = pcLabel;
        pcDeviceGrid->addWidget(m_apcChecks[static_cast<size_t>(r.nBit)], nRow, 0);
        pcDeviceGrid->addWidget(pcLabel, nRow, 1);
        ++nRow;
    }
    pcRight->addWidget(pcDeviceBox);
    pcColumns->addLayout(pcLeft);
    pcColumns->addLayout(pcRight);

    auto* pcLayout = new QVBoxLayout(this);
    pcLayout->addWidget(
        new QLabel(QStringLiteral("Ticked items are disabled while the device is locked."), this));
    pcLayout->addLayout(pcColumns);
    vAddButtons(pcLayout);

    windowDidLoad();
}

K37LockingOptionsWindowController::~K37LockingOptionsWindowController() = default;

void K37LockingOptionsWindowController::windowDidLoad()
{
    for (int b = 0; b < 32; ++b)
        m_apcChecks[static_cast<size_t>(b)]->setChecked((_ulRestrictionFlags >> b) & 1u);
    const int32_t lType = _pcDevice ? _pcDevice->m_ulModelId : 0;
    if (lType != 201 && lType != 202)
    {
        m_apcChecks[30]->setVisible(false);
        _labelAES->setVisible(false);
    }
    if (lType == 202 || (_pcDevice && _pcDevice->bHasLetteredOutputs()))
    {
        m_apcChecks[29]->setVisible(false);
        _labelSampleRate->setVisible(false);
    }
}

void K37LockingOptionsWindowController::okPressed()
{
    _result = ulTickedWord(m_apcChecks);
    vEndAccepted();
}
