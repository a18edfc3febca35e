/*
 * Runs a tabbed wizard that edits copies of a device's routing mode and channel links, together
 * with a crossover record, and hands them to the device when it closes with OK. The constructor
 * reads the device, builds the tabs and then fills them; later clicks on modes and links change
 * the copies first, and updateLinks or initXoverTab redraws the widgets from them. ucLinking holds
 * one byte per channel, inputs first and outputs from index m_ulInputs, each byte being the bit
 * mask of that channel's link group. closeModal compares the copies with the device's current
 * state before it applies anything.
 */
#include "ui/dialogs/RoutingWizardWindowController.h"

#include "ui/dialogs/OnlyIntegerValueFormatter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <algorithm>

namespace
{
// Indexed by mode number. kOutlets, kModeOutputLinks, the cases of cXoverLayout and the button
// tags (100 + mode) rely on the same order, so a mode cannot be moved here alone.
const char* const kModeNames[RoutingWizardWindowController::NUM_MODES] = {
    "Mix Matrix",    "Free Routing",          "1x8 Crossover", "2x4 Crossover",
    "4x2 Crossover", "2x3 Crossover + 2 Aux", "2x3 Crossover", "2x2 Crossover + 2 Aux",
};
const char* const kOutlets[RoutingWizardWindowController::NUM_MODES] = {
    "routingModeMatrix", "routingModeFreeRouting", "routingMode1x8", "routingMode2x4",
    "routingMode4x2",    "routingMode2x3_2",       "routingMode2x3", "routingMode2x2_2",
};
// The position is also the combo box index, and the crossover record stores 100 + position.
// Devices limited to nine types get the first nine entries, so the 48 dB types have to stay at the
// end.
const char* const kFilterTypes[12] = {
    "6dB First Order",     "12dB Bessel",      "12dB Butterworth", "12dB Linkwitz-Riley",
    "18dB Bessel",         "18dB Butterworth", "24dB Bessel",      "24dB Butterworth",
    "24dB Linkwitz-Riley", "48dB Bessel",      "48dB Butterworth", "48dB Linkwitz-Riley",
};

// The outlets of the window, by channel. The link boxes stand row by row, each row from its
// diagonal box to the right (ulTriangleIndex); inputs are lettered A-H, outputs numbered 1-8.
const char* const kInputLinkOutlets[36] = {
    "linkCheckA_A", "linkCheckA_B", "linkCheckA_C", "linkCheckA_D", "linkCheckA_E", "linkCheckA_F",
    "linkCheckA_G", "linkCheckA_H", "linkCheckB_B", "linkCheckB_C", "linkCheckB_D", "linkCheckB_E",
    "linkCheckB_F", "linkCheckB_G", "linkCheckB_H", "linkCheckC_C", "linkCheckC_D", "linkCheckC_E",
    "linkCheckC_F", "linkCheckC_G", "linkCheckC_H", "linkCheckD_D", "linkCheckD_E", "linkCheckD_F",
    "linkCheckD_G", "linkCheckD_H", "linkCheckE_E", "linkCheckE_F", "linkCheckE_G", "linkCheckE_H",
    "linkCheckF_F", "linkCheckF_G", "linkCheckF_H", "linkCheckG_G", "linkCheckG_H", "linkCheckH_H",
};
// Same triangle order as the inputs: linkCheck3_5 is row 2, column 4 counted from zero, and stands
// at index 17.
const char* const kOutputLinkOutlets[36] = {
    "linkCheck1_1", "linkCheck1_2", "linkCheck1_3", "linkCheck1_4", "linkCheck1_5", "linkCheck1_6",
    "linkCheck1_7", "linkCheck1_8", "linkCheck2_2", "linkCheck2_3", "linkCheck2_4", "linkCheck2_5",
    "linkCheck2_6", "linkCheck2_7", "linkCheck2_8", "linkCheck3_3", "linkCheck3_4", "linkCheck3_5",
    "linkCheck3_6", "linkCheck3_7", "linkCheck3_8", "linkCheck4_4", "linkCheck4_5", "linkCheck4_6",
    "linkCheck4_7", "linkCheck4_8", "linkCheck5_5", "linkCheck5_6", "linkCheck5_7", "linkCheck5_8",
    "linkCheck6_6", "linkCheck6_7", "linkCheck6_8", "linkCheck7_7", "linkCheck7_8", "linkCheck8_8",
};
const char* const kInputRowLabels[8] = {
    "labelInputA", "labelInputB", "labelInputC", "labelInputD",
    "labelInputE", "labelInputF", "labelInputG", "labelInputH",
};
const char* const kInputColumnLabels[8] = {
    "labelA", "labelB", "labelC", "labelD", "labelE", "labelF", "labelG", "labelH",
};
const char* const kOutputRowLabels[8] = {
    "labelOutput1", "labelOutput2", "labelOutput3", "labelOutput4",
    "labelOutput5", "labelOutput6", "labelOutput7", "labelOutput8",
};
const char* const kOutputColumnLabels[8] = {
    "label1", "label2", "label3", "label4", "label5", "label6", "label7", "label8",
};

// Output link bytes a mode sets (modes 2-7). Mode 7 keeps outputs 7 and 8.
const uint8_t kModeOutputLinks[RoutingWizardWindowController::NUM_MODES][8] = {
    {},
    {},
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88},
    {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA},
    {0x09, 0x12, 0x24, 0x09, 0x12, 0x24, 0x40, 0x80},
    {0x09, 0x12, 0x24, 0x09, 0x12, 0x24, 0x40, 0x80},
    {0x05, 0x0A, 0x05, 0x0A, 0x10, 0x20, 0x00, 0x00},
};

// A crossover of n ways has n bands and n + 1 points, since the high-pass and low-pass at the two
// ends count as points too. Zero ways means the mode has no crossover page.
struct SXoverLayout
{
    uint32_t ulWays;
    const char* apchBands[4];
    const char* apchPoints[5];
};

// Mode 2 takes the default branch along with the matrix and free routing, so the crossover tab is
// hidden for it as well.
SXoverLayout cXoverLayout(uint32_t ulMode)
{
    switch (ulMode)
    {
    case 3:
        return {
            4, {"LF", "LMF", "HMF", "HF"}, {"HPF", "LF/LMF Xover", "LMF/HMF Xover", "HMF/HF Xover", "LPF"}};
    case 5:
    case 6:
        return {3, {"LF", "MF", "HF"}, {"HPF", "LF/MF Xover", "MF/HF Xover", "LPF"}};
    case 4:
    case 7:
        return {2, {"LF", "HF"}, {"HPF", "LF/HF Xover", "LPF"}};
    default:
        return {0, {}, {}};
    }
}

// Position of row r, column c >= r in a triangle of n channels stored row by row.
uint32_t ulTriangleIndex(uint32_t n, uint32_t r, uint32_t c)
{
    // The rows above r hold n, n - 1, ... boxes, which add up to r * n - r * (r - 1) / 2. For n =
    // 8, r = 2, c = 4 that is 16 - 1 + 2 = 17. With r = 0 the unsigned r - 1 wraps, but the
    // product is still 0. A column below r is not valid here.
    return r * n - r * (r - 1) / 2 + (c - r);
}

// A field's number times the scale, cut toward zero. The fields hold at most as many fraction
// digits as the scale has zeros, so a product a hair below a whole number (2.3 x 100 in binary)
// is that whole number and not one less. A field takes any number of digits: a product beyond
// the 32-bit words the record holds is held to them here, before it becomes an integer.
int64_t llScaled(double dValue, double dScale)
{
    const double d = dValue * dScale;
    constexpr double LIMIT = 4294967296.0; // 2^32, beyond every word of the record
    // The nudge points away from zero, so -2.3 x 100 gives -230 just as 2.3 x 100 gives 230. The
    // clamp must come before the cast, because converting a double outside the range of int64_t is
    // undefined. getXoverData then narrows the result to the range of each field.
    return static_cast<int64_t>(std::clamp(std::trunc(d + (d < 0 ? -1e-6 : 1e-6)), -LIMIT, LIMIT));
}
} // namespace

const char* RoutingWizardWindowController::pchModeName(uint32_t ulMode)
{
    // An unknown mode gives an empty string, not null, so the result can be used as text directly.
    return ulMode < NUM_MODES ? kModeNames[ulMode] : "";
}

const char* RoutingWizardWindowController::pchFilterTypeName(uint32_t ulPosition)
{
    return ulPosition < 12 ? kFilterTypes[ulPosition] : "";
}

RoutingWizardWindowController::RoutingWizardWindowController(IRoutingWizardDevice* pDevice, QWidget* pParent)
    : QDialog(pParent), m_pcDevice(pDevice)
{
    setObjectName(QStringLiteral("RoutingWizardWindowController"));
    setWindowTitle(QStringLiteral("Routing Wizard"));
    if (m_pcDevice)
    {
        // Read before the tabs are built, because pcBuildLinksTab chooses letters or numbers for
        // the inputs from the traits. Without a device the members keep their initial values.
        m_cTraits = m_pcDevice->cGetRoutingWizardTraits();
        m_pcDevice->vGetRoutingWizardState(ulRoutingMode, ucLinking.data());
    }
    // What the device reports about itself is held to what the window can show.
    m_ulInputs = m_cTraits.ulLinkInputs > 4 ? NUM_INPUTS : 4;
    // Capped by m_ulInputs, which therefore has to be settled first. That count is 4 or NUM_INPUTS
    // and nothing between: 6 reported link inputs select NUM_INPUTS, 2 select 4. It also fixes
    // where the output bytes start in ucLinking, so it must not change afterwards.
    m_cTraits.ulModelInputs = std::min(m_cTraits.ulModelInputs, m_ulInputs);
    m_cTraits.ulModelOutputs = std::min(m_cTraits.ulModelOutputs, NUM_OUTPUTS);
    m_cTraits.ulFilterTypes = m_cTraits.ulFilterTypes > 9 ? 12 : 9;

    auto* pcLayout = new QVBoxLayout(this);
    tabView = new QTabWidget(this);
    tabView->setObjectName(QStringLiteral("tabView"));
    tabView->addTab(pcBuildRoutingTab(), QStringLiteral("Routing"));
    tabView->addTab(pcBuildLinksTab(), QStringLiteral("Linking"));
    crossoverTab = pcBuildCrossoverTab();
    tabView->addTab(crossoverTab, QStringLiteral("Crossover"));
    pcLayout->addWidget(tabView);

    auto* pcButtons = new QDialogButtonBox(this);
    m_pcCancel = pcButtons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_pcOK = pcButtons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_pcOK->setDefault(true);
    pcLayout->addWidget(pcButtons);
    connect(m_pcOK, &QPushButton::clicked, this, [this] { okPressed(); });
    connect(m_pcCancel, &QPushButton::clicked, this, [this] { cancelPressed(); });

    // windowDidLoad
    initArrays();
    updateLinks();
    // Needs initArrays to have run: it selects filter types in the combo boxes filled there and
    // formats frequencies with the formatter created there.
    initXoverTab();
}

RoutingWizardWindowController::~RoutingWizardWindowController()
{
    // A crossover tab taken out of the tab view belongs to no one else.
    if (crossoverTabHidden)
        delete crossoverTab;
}

QWidget* RoutingWizardWindowController::pcBuildRoutingTab()
{
    auto* pcTab = new QWidget;
    auto* pcLayout = new QVBoxLayout(pcTab);
    auto* pcModes = new QGroupBox(QStringLiteral("Routing mode"), pcTab);
    auto* pcModesLayout = new QVBoxLayout(pcModes);
    auto* pcGroup = new QButtonGroup(this);
    for (uint32_t m = 0; m < NUM_MODES; ++m)
    {
        auto* pcButton = new QRadioButton(QString::fromLatin1(kModeNames[m]), pcModes);
        pcButton->setObjectName(QString::fromLatin1(kOutlets[m]));
        pcButton->setProperty("tag", static_cast<int>(100 + m));
        pcGroup->addButton(pcButton, static_cast<int>(100 + m));
        pcModesLayout->addWidget(pcButton);
        m_apcModes[m] = pcButton;
        // Connected to clicked, not toggled: setChecked() does not emit clicked, so the code can
        // redraw buttons and boxes from the stored state without calling its own handlers again.
        // The other boxes of the wizard depend on this too.
        connect(pcButton, &QRadioButton::clicked, this, [this, m] { routingChangedByTag(int(100 + m)); });
    }
    pcLayout->addWidget(pcModes);

    resetSettingsRoutingTab = new QCheckBox(QStringLiteral("Reset settings to default"), pcTab);
    resetSettingsRoutingTab->setObjectName(QStringLiteral("resetSettingsRoutingTab"));
    connect(resetSettingsRoutingTab, &QCheckBox::clicked, this, [this](bool b) { resetSettingsChanged(b); });
    pcLayout->addWidget(resetSettingsRoutingTab);
    m_pcAutoNaming = new QCheckBox(QStringLiteral("Name channels for the routing mode"), pcTab);
    m_pcAutoNaming->setObjectName(QStringLiteral("autoChannelNaming"));
    connect(m_pcAutoNaming, &QCheckBox::clicked, this, [this](bool b) { autoChannelNamingChanged(b); });
    pcLayout->addWidget(m_pcAutoNaming);
    pcLayout->addStretch(1);
    return pcTab;
}

QWidget* RoutingWizardWindowController::pcBuildLinksTab()
{
    auto* pcTab = new QWidget;
    auto* pcLayout = new QVBoxLayout(pcTab);

    // Inputs A-H: row labels "Input A" ..., column labels "A" ... (numbers for numbered inputs);
    // a box where column >= row.
    auto* pcInputs = new QGroupBox(QStringLiteral("Input links"), pcTab);
    auto* pcInGrid = new QGridLayout(pcInputs);
    // The full grid is built whatever the model has; updateLinks then hides the rows and columns
    // beyond its channels. Only the upper triangle gets boxes, as a link between two channels
    // needs a single box.
    for (uint32_t i = 0; i < NUM_INPUTS; ++i)
    {
        const QChar chLetter(char('A' + i));
        const QString strName = m_cTraits.bNumberedInputs ? QString::number(i + 1) : QString(chLetter);
        auto* pcColumn = new QLabel(strName, pcInputs);
        pcColumn->setObjectName(QString::fromLatin1(kInputColumnLabels[i]));
        pcColumn->setAlignment(Qt::AlignCenter);
        pcInGrid->addWidget(pcColumn, 0, int(i) + 1);
        auto* pcRow = new QLabel(QStringLiteral("Input ") + strName, pcInputs);
        pcRow->setObjectName(QString::fromLatin1(kInputRowLabels[i]));
        pcInGrid->addWidget(pcRow, int(i) + 1, 0);
        m_apcInputColumnLabels[i] = pcColumn;
        m_apcInputRowLabels[i] = pcRow;
        for (uint32_t c = i; c < NUM_INPUTS; ++c)
        {
            auto* pcBox = new QCheckBox(pcInputs);
            pcBox->setObjectName(QString::fromLatin1(kInputLinkOutlets[ulTriangleIndex(NUM_INPUTS, i, c)]));
            // Row and column are packed as decimal digits counted from 1: the box for B and D has
            // i = 1 and c = 3, so its tag is 400 + 20 + 4 = 424. inputLinkChanged takes the digits
            // apart again, which works while there are at most nine channels.
            const int nTag = int(400 + 10 * (i + 1) + (c + 1));
            pcBox->setProperty("tag", nTag);
            connect(pcBox, &QCheckBox::clicked, this, [this, nTag](bool b) { inputLinkChanged(nTag, b); });
            inputLinks[ulTriangleIndex(NUM_INPUTS, i, c)] = pcBox;
            pcInGrid->addWidget(pcBox, int(i) + 1, int(c) + 1, Qt::AlignCenter);
        }
    }
    pcLayout->addWidget(pcInputs);
    m_pcResetInputLinks = new QPushButton(QStringLiteral("Reset Input Links"), pcTab);
    m_pcResetInputLinks->setObjectName(QStringLiteral("resetInputLinks"));
    connect(m_pcResetInputLinks, &QPushButton::clicked, this, [this] { resetInputLinksPressed(); });
    pcLayout->addWidget(m_pcResetInputLinks, 0, Qt::AlignLeft);

    auto* pcOutputs = new QGroupBox(QStringLiteral("Output links"), pcTab);
    auto* pcOutGrid = new QGridLayout(pcOutputs);
    for (uint32_t i = 0; i < NUM_OUTPUTS; ++i)
    {
        const QString strNumber = QString::number(i + 1);
        auto* pcColumn = new QLabel(strNumber, pcOutputs);
        pcColumn->setObjectName(QString::fromLatin1(kOutputColumnLabels[i]));
        pcColumn->setAlignment(Qt::AlignCenter);
        pcOutGrid->addWidget(pcColumn, 0, int(i) + 1);
        auto* pcRow = new QLabel(QStringLiteral("Output ") + strNumber, pcOutputs);
        pcRow->setObjectName(QString::fromLatin1(kOutputRowLabels[i]));
        pcOutGrid->addWidget(pcRow, int(i) + 1, 0);
        m_apcOutputColumnLabels[i] = pcColumn;
        m_apcOutputRowLabels[i] = pcRow;
        for (uint32_t c = i; c < NUM_OUTPUTS; ++c)
        {
            auto* pcBox = new QCheckBox(pcOutputs);
            pcBox->setObjectName(QString::fromLatin1(kOutputLinkOutlets[ulTriangleIndex(NUM_OUTPUTS, i, c)]));
            // Same packing on a base of 300: the box for outputs 3 and 5 is 335.
            const int nTag = int(300 + 10 * (i + 1) + (c + 1));
            pcBox->setProperty("tag", nTag);
            connect(pcBox, &QCheckBox::clicked, this, [this, nTag](bool b) { outputLinkChanged(nTag, b); });
            outputLinks[ulTriangleIndex(NUM_OUTPUTS, i, c)] = pcBox;
            pcOutGrid->addWidget(pcBox, int(i) + 1, int(c) + 1, Qt::AlignCenter);
        }
    }
    pcLayout->addWidget(pcOutputs);
    m_pcResetOutputLinks = new QPushButton(QStringLiteral("Reset Output Links"), pcTab);
    m_pcResetOutputLinks->setObjectName(QStringLiteral("resetOutputLinks"));
    connect(m_pcResetOutputLinks, &QPushButton::clicked, this, [this] { resetOutputLinksPressed(); });
    pcLayout->addWidget(m_pcResetOutputLinks, 0, Qt::AlignLeft);
    pcLayout->addStretch(1);
    return pcTab;
}

// Creates the rows for the largest crossover. initXoverTab later names and shows those the current
// mode uses, and initArrays supplies the validators and the filter types, so the combo boxes leave
// here empty.
QWidget* RoutingWizardWindowController::pcBuildCrossoverTab()
{
    auto* pcTab = new QWidget;
    auto* pcLayout = new QVBoxLayout(pcTab);
    auto* pcGrid = new QGridLayout;
    const auto label = [pcTab](const QString& strName, const QString& strText)
    {
        auto* p = new QLabel(strText, pcTab);
        p->setObjectName(strName);
        return p;
    };
    const auto field = [pcTab](const QString& strName)
    {
        auto* p = new QLineEdit(pcTab);
        p->setObjectName(strName);
        p->setAlignment(Qt::AlignRight);
        p->setMaximumWidth(90);
        return p;
    };
    int nRow = 0;
    for (uint32_t i = 0; i < NUM_BANDS; ++i, ++nRow)
    {
        const QString n = QString::number(i + 1);
        delayLabel[i] = label(QStringLiteral("delayLabel") + n, QString());
        delayLabelStatic[i] = label(QStringLiteral("delayLabelStatic") + n, QStringLiteral("Delay"));
        delayValue[i] = field(QStringLiteral("delayValue") + n);
        msLabel[i] = label(QStringLiteral("msLabel") + n, QStringLiteral("ms"));
        gainLabelStatic[i] = label(QStringLiteral("gainLabelStatic") + n, QStringLiteral("Gain"));
        gainValue[i] = field(QStringLiteral("gainValue") + n);
        dBGainLabel[i] = label(QStringLiteral("dBGainLabel") + n, QStringLiteral("dB"));
        limLabelStatic[i] = label(QStringLiteral("limLabelStatic") + n, QStringLiteral("Limiter"));
        limValue[i] = field(QStringLiteral("limValue") + n);
        dBLimLabel[i] = label(QStringLiteral("dBLimLabel") + n, QStringLiteral("dB"));
        QWidget* const row[] = {delayLabel[i],      delayLabelStatic[i], delayValue[i],  msLabel[i],
                                gainLabelStatic[i], gainValue[i],        dBGainLabel[i], limLabelStatic[i],
                                limValue[i],        dBLimLabel[i]};
        for (int k = 0; k < 10; ++k)
            pcGrid->addWidget(row[k], nRow, k);
    }
    for (uint32_t k = 0; k < NUM_POINTS; ++k, ++nRow)
    {
        const QString n = QString::number(k + 1);
        xoverLabel[k] = label(QStringLiteral("xoverLabel") + n, QString());
        xoverValue[k] = field(QStringLiteral("xoverValue") + n);
        hzLabel[k] = label(QStringLiteral("hzLabel") + n, QStringLiteral("Hz"));
        xoverTypeCombo[k] = new QComboBox(pcTab);
        xoverTypeCombo[k]->setObjectName(QStringLiteral("xoverTypeCombo") + n);
        pcGrid->addWidget(xoverLabel[k], nRow, 0);
        pcGrid->addWidget(xoverValue[k], nRow, 2);
        pcGrid->addWidget(hzLabel[k], nRow, 3);
        pcGrid->addWidget(xoverTypeCombo[k], nRow, 4, 1, 4);
    }
    pcLayout->addLayout(pcGrid);
    applySettingsXoverTab = new QCheckBox(QStringLiteral("Apply crossover settings"), pcTab);
    applySettingsXoverTab->setObjectName(QStringLiteral("applySettingsXoverTab"));
    connect(applySettingsXoverTab, &QCheckBox::clicked, this, [this](bool b) { applyXoverSettings(b); });
    pcLayout->addWidget(applySettingsXoverTab);
    resetSettingsXoverTab = new QCheckBox(QStringLiteral("Reset settings to default"), pcTab);
    resetSettingsXoverTab->setObjectName(QStringLiteral("resetSettingsXoverTab"));
    connect(resetSettingsXoverTab, &QCheckBox::clicked, this, [this](bool b) { resetSettingsChanged(b); });
    pcLayout->addWidget(resetSettingsXoverTab);
    pcLayout->addStretch(1);
    return pcTab;
}

// A model with anything below the full number of outputs counts as a six-output one when modes are
// offered.
bool RoutingWizardWindowController::bSixOutputs() const
{
    return m_cTraits.ulModelOutputs < NUM_OUTPUTS;
}

void RoutingWizardWindowController::initArrays()
{
    // Formatters: A delays (ms, 3 decimals), B frequencies (Hz, 1 decimal), C levels (dB, signed, 1 decimal).
    m_pcDelayFormatter = new OnlyIntegerValueFormatter(this);
    m_pcDelayFormatter->setMaximumFractionDigits(3);
    m_pcFreqFormatter = new OnlyIntegerValueFormatter(this);
    m_pcFreqFormatter->setMaximumFractionDigits(1);
    m_pcLevelFormatter = new OnlyIntegerValueFormatter(this);
    m_pcLevelFormatter->setAllowsNegatives(true);
    m_pcLevelFormatter->setMaximumFractionDigits(1);
    m_pcLevelFormatter->setMinimumFractionDigits(1);
    for (uint32_t i = 0; i < NUM_BANDS; ++i)
    {
        // A line edit does not take ownership of its validator, so one formatter can serve several
        // fields; the dialog is the parent that deletes it.
        delayValue[i]->setValidator(m_pcDelayFormatter);
        gainValue[i]->setValidator(m_pcLevelFormatter);
        limValue[i]->setValidator(m_pcLevelFormatter);
    }
    // The 48 dB types only where the device can run them.
    for (uint32_t k = 0; k < NUM_POINTS; ++k)
    {
        xoverValue[k]->setValidator(m_pcFreqFormatter);
        // Items are added in table order without gaps, because initXoverTab and getXoverData treat
        // the item index as the filter type's position.
        for (uint32_t p = 0; p < m_cTraits.ulFilterTypes; ++p)
            xoverTypeCombo[k]->addItem(QString::fromLatin1(kFilterTypes[p]));
    }

    // Mode buttons: the six-output models offer 2x3 and 2x2+2 Aux in place of the four others.
    for (uint32_t m = 0; m < NUM_MODES; ++m)
    {
        m_apcModes[m]->setVisible(bIsModeOffered(m));
        m_apcModes[m]->setChecked(m == ulRoutingMode);
    }
}

// Modes 2 to 5 belong to the models with all outputs, modes 6 and 7 to those with fewer. The
// matrix is available to both, and free routing depends only on its own trait. routingChanged uses
// the same test, so a mode that is not offered cannot be chosen through it either.
bool RoutingWizardWindowController::bIsModeOffered(uint32_t ulMode) const
{
    const bool bSix = bSixOutputs();
    if (ulMode == 0)
        return true;
    if (ulMode == 1)
        return m_cTraits.bFreeRouting;
    if (ulMode <= 5)
        return !bSix;
    return ulMode < NUM_MODES && bSix;
}

// The pair must be given lower channel first; a swapped or out-of-range pair gives null.
// updateLinks uses the result unchecked because its inner loop starts at the row number.
QCheckBox* RoutingWizardWindowController::pcGetInputLink(uint32_t r, uint32_t c) const
{
    return r <= c && c < NUM_INPUTS ? inputLinks[ulTriangleIndex(NUM_INPUTS, r, c)] : nullptr;
}

QCheckBox* RoutingWizardWindowController::pcGetOutputLink(uint32_t r, uint32_t c) const
{
    return r <= c && c < NUM_OUTPUTS ? outputLinks[ulTriangleIndex(NUM_OUTPUTS, r, c)] : nullptr;
}

namespace
{
// The wizard's diagnostic lines, on standard output as they happen.
void vTrace(const char* pchFormat, ...)
{
    va_list args;
    va_start(args, pchFormat);
    std::vprintf(pchFormat, args);
    va_end(args);
    std::fflush(stdout);
}

const char* pchOnOff(bool bOn)
{
    return bOn ? "ON" : "OFF";
}
} // namespace

void RoutingWizardWindowController::routingChangedByTag(int nTag)
{
    vTrace("Routing %zd\n", static_cast<std::ptrdiff_t>(nTag - 100));
    // Tags 101 to 107 become modes 1 to 7; tag 100 and anything unexpected become mode 0.
    routingChanged(nTag >= 101 && nTag <= 107 ? uint32_t(nTag - 100) : 0u);
}

void RoutingWizardWindowController::routingChanged(uint32_t ulMode)
{
    if (ulMode >= NUM_MODES || !bIsModeOffered(ulMode))
        return;
    // The mode already chosen keeps the user's link edits.
    if (ulMode != ulRoutingMode)
    {
        // Set before initXoverTab, which reads the current mode to choose its rows. The links are
        // reset only on a real change of mode, and updateLinks below then shows the new bytes.
        ulRoutingMode = ulMode;
        initLinking(ulMode);
        initXoverTab();
    }
    // A click has already checked the button; this covers a direct call with a mode number.
    m_apcModes[ulMode]->setChecked(true);
    updateLinks();
}

void RoutingWizardWindowController::initLinking(uint32_t ulMode)
{
    // The matrix and free routing prescribe no links, so the bytes stay as the previous mode or
    // the user left them.
    if (ulMode < 2 || ulMode >= NUM_MODES)
        return;
    // Inputs stand alone, but for the stereo pair A+B of the two-input crossovers.
    for (uint32_t i = 0; i < m_ulInputs; ++i)
        ucLinking[i] = static_cast<uint8_t>(1u << i);
    // These are modes 3, 5, 6 and 7. Both members of the pair get 0x03, as each channel of a group
    // carries the mask of the whole group. The output table follows the same rule: in mode 3
    // outputs 1 and 5 both hold 0x11, in mode 5 outputs 1 and 4 both hold 0x09.
    if (ulMode == 3 || ulMode >= 5)
        ucLinking[0] = ucLinking[1] = 0x03;
    // Mode 7 leaves the bytes of outputs 7 and 8 as they are.
    std::memcpy(ucLinking.data() + m_ulInputs, kModeOutputLinks[ulMode], ulMode == 7 ? 6 : NUM_OUTPUTS);
}

void RoutingWizardWindowController::updateLinks()
{
    // A row is edited from its group's lowest member only. Boxes, rows and columns beyond the
    // model's channels are only ever hidden: the model does not change while the wizard is open.
    const uint32_t ulModelInputs = m_cTraits.ulModelInputs;
    for (uint32_t i = 0; i < NUM_INPUTS; ++i)
    {
        // With four link inputs, the bytes from index 4 on already belong to the outputs. Rows
        // past m_ulInputs are therefore drawn from 0 and not from ucLinking, which would show
        // output links as input links.
        const uint8_t uc = i < m_ulInputs ? ucLinking[i] : 0;
        // The mask covers the channels below i. For a group of channels 1 and 3 counted from zero
        // the byte is 0x0A: row 1 gives 0x0A & 0x01 = 0 and can be edited, row 3 gives 0x0A & 0x07
        // = 0x02 and is disabled. A channel on its own is always its group's lowest.
        const bool bLowest = (uc & ((1u << i) - 1u)) == 0;
        for (uint32_t j = i; j < NUM_INPUTS; ++j)
        {
            QCheckBox* pc = pcGetInputLink(i, j);
            pc->setChecked((uc >> j) & 1u);
            pc->setEnabled(bLowest);
            if (j >= ulModelInputs)
                pc->setVisible(false);
        }
        if (i >= ulModelInputs)
        {
            m_apcInputRowLabels[i]->setVisible(false);
            m_apcInputColumnLabels[i]->setVisible(false);
        }
    }
    const uint32_t ulModelOutputs = m_cTraits.ulModelOutputs;
    for (uint32_t i = 0; i < NUM_OUTPUTS; ++i)
    {
        // Outputs start at m_ulInputs, right after the input bytes in use, and all NUM_OUTPUTS
        // bytes exist even when the model has fewer outputs.
        const uint8_t uc = ucLinking[m_ulInputs + i];
        const bool bLowest = (uc & ((1u << i) - 1u)) == 0;
        for (uint32_t j = i; j < NUM_OUTPUTS; ++j)
        {
            QCheckBox* pc = pcGetOutputLink(i, j);
            pc->setChecked((uc >> j) & 1u);
            pc->setEnabled(bLowest);
            if (j >= ulModelOutputs)
                pc->setVisible(false);
        }
        if (i >= ulModelOutputs)
        {
            m_apcOutputRowLabels[i]->setVisible(false);
            m_apcOutputColumnLabels[i]->setVisible(false);
        }
    }
    if (!m_cTraits.bFreeRouting)
        m_apcModes[1]->setVisible(false);
}

// Edits one side of the link table: B points at its first byte and r and c count from there. It
// relies on, and keeps, the rule that the members of a group all hold the same mask.
void RoutingWizardWindowController::vLinkEdit(uint8_t* B, uint32_t ulCount, uint32_t r, uint32_t c, bool bOn)
{
    // The diagonal box stands for the channel itself and cannot be switched. The handlers call
    // updateLinks after this return too, which puts the clicked box back to what the byte says.
    if (r == c || r >= ulCount || c >= ulCount)
        return;
    if (bOn)
    {
        // The groups of r and c become one.
        B[r] |= B[c];
        // Each member of the joined group gets the joined mask, not just r and c. With 0x03, 0x03,
        // 0x0C, 0x0C, linking channel 0 to channel 2 makes B[0] 0x0F, and the loop then writes
        // 0x0F to all four.
        for (uint32_t k = 0; k < ulCount; ++k)
            if (B[r] & (1u << k))
                B[k] = B[r];
        return;
    }
    // c leaves its group and stands alone; the others stay together.
    const uint8_t m = static_cast<uint8_t>(1u << c);
    // It is the column's channel that leaves, never the row's. From four bytes of 0x0F, unlinking
    // r = 0 and c = 2 uses m = 0x04: channels 0, 1 and 3 end with 0x0B and channel 2 with 0x04.
    B[r] &= static_cast<uint8_t>(~m);
    for (uint32_t k = 0; k < ulCount; ++k)
        if (B[k] & m)
            B[k] = k == c ? m : static_cast<uint8_t>(B[k] & ~m);
}

void RoutingWizardWindowController::inputLinkChanged(int nTag, bool bOn)
{
    const int t = nTag - 400;
    const int nRow = t / 10, nColumn = t % 10;
    vTrace("Input link source=%zd\tlink=%zd\t%s\n", static_cast<std::ptrdiff_t>(nRow - 1),
           static_cast<std::ptrdiff_t>(nColumn - 1), pchOnOff(bOn));
    // Checked while the numbers are still signed, since a zero digit less one would wrap as
    // unsigned. vLinkEdit checks the upper limit.
    if (nRow >= 1 && nColumn >= 1)
        vLinkEdit(ucLinking.data(), m_ulInputs, uint32_t(nRow - 1), uint32_t(nColumn - 1), bOn);
    updateLinks();
}

void RoutingWizardWindowController::outputLinkChanged(int nTag, bool bOn)
{
    const int t = nTag - 300;
    const int nRow = t / 10, nColumn = t % 10;
    vTrace("Output link source=%zd\tlink=%zd\t%s\n", static_cast<std::ptrdiff_t>(nRow - 1),
           static_cast<std::ptrdiff_t>(nColumn - 1), pchOnOff(bOn));
    // The pointer is moved past the input bytes, so the row and column numbers count from output
    // 1. With four inputs output 1 is ucLinking[4].
    if (nRow >= 1 && nColumn >= 1)
        vLinkEdit(ucLinking.data() + m_ulInputs, NUM_OUTPUTS, uint32_t(nRow - 1), uint32_t(nColumn - 1), bOn);
    updateLinks();
}

void RoutingWizardWindowController::resetInputLinksPressed()
{
    vTrace("Reset Input Links\n");
    // A mask with only the channel's own bit means it is linked to nothing. The routing mode is
    // not changed by this.
    for (uint32_t i = 0; i < m_ulInputs; ++i)
        ucLinking[i] = static_cast<uint8_t>(1u << i);
    updateLinks();
}

void RoutingWizardWindowController::resetOutputLinksPressed()
{
    vTrace("Reset Output Links\n");
    for (uint32_t i = 0; i < NUM_OUTPUTS; ++i)
        ucLinking[m_ulInputs + i] = static_cast<uint8_t>(1u << i);
    updateLinks();
}

void RoutingWizardWindowController::autoChannelNamingChanged(bool bOn)
{
    vTrace("Auto Channel Naming %s\n", pchOnOff(bOn));
    // Only noted here; closeModal does the renaming after OK.
    bAutoRenameChannels = bOn;
}

void RoutingWizardWindowController::resetSettingsChanged(bool bOn)
{
    vTrace("Reset Settings %s\n", pchOnOff(bOn));
    bResetSettingsToDefault = bOn;
    // The option has a box on two tabs, and both are set so that they agree whichever was clicked.
    resetSettingsRoutingTab->setChecked(bOn);
    resetSettingsXoverTab->setChecked(bOn);
}

void RoutingWizardWindowController::applyXoverSettings(bool bOn)
{
    vTrace("Apply Crossover Settings %s\n", pchOnOff(bOn));
    bApplyXoverSettings = bOn;
}

void RoutingWizardWindowController::okPressed()
{
    closeModal(1);
}

void RoutingWizardWindowController::cancelPressed()
{
    closeModal(0);
}

// Reads the device afresh and compares only the input and output bytes in use; anything behind
// them in the array does not count. Without a device there is nothing to differ from, so the
// answer is false.
bool RoutingWizardWindowController::linkingChanged() const
{
    if (!m_pcDevice)
        return false;
    uint32_t ulMode = 0;
    std::array<uint8_t, NUM_LINKS> aucStored{};
    m_pcDevice->vGetRoutingWizardState(ulMode, aucStored.data());
    return std::memcmp(ucLinking.data(), aucStored.data(), m_ulInputs + NUM_OUTPUTS) != 0;
}

void RoutingWizardWindowController::closeModal(uint32_t ulValue)
{
    m_ulResult = ulValue;
    if (ulValue != 0 && m_pcDevice)
    {
        uint32_t ulStoredMode = 0;
        std::array<uint8_t, NUM_LINKS> aucStored{};
        // Compared with what the device holds now, not with what it held when the wizard opened.
        m_pcDevice->vGetRoutingWizardState(ulStoredMode, aucStored.data());
        // Nothing chosen that differs from the device: it is not touched.
        const bool bSkip = ulRoutingMode == ulStoredMode && !linkingChanged() && !bApplyXoverSettings &&
                           !bResetSettingsToDefault;
        if (!bSkip)
        {
            // The fields are read only when their settings are to be applied, and before the call
            // that passes the record on. Otherwise the record goes along as it was, with the flag
            // false.
            if (bApplyXoverSettings)
                getXoverData();
            m_pcDevice->vApplyRoutingWizard(ulRoutingMode, ucLinking.data(), cXoverInfo, bApplyXoverSettings,
                                            bResetSettingsToDefault);
        }
        // Outside the skip test, so ticking only the naming box still renames. It comes after the
        // apply because the call is given no mode and has to work from what the device holds.
        if (bAutoRenameChannels)
            m_pcDevice->vRenameChannelsForRouting();
    }
    QDialog::done(ulValue != 0 ? QDialog::Accepted : QDialog::Rejected);
}

void RoutingWizardWindowController::initXoverTab()
{
    const SXoverLayout cLayout = cXoverLayout(ulRoutingMode);
    // Drives the whole page: bands 0 to w - 1 and points 0 to w are shown. A two-way mode thus
    // shows two bands and three points.
    const uint32_t w = cLayout.ulWays;
    if (w > 0)
    {
        for (uint32_t i = 0; i < w; ++i)
            delayLabel[i]->setText(QString::fromLatin1(cLayout.apchBands[i]));
        for (uint32_t k = 0; k <= w; ++k)
            xoverLabel[k]->setText(QString::fromLatin1(cLayout.apchPoints[k]));
    }
    for (uint32_t i = 0; i < NUM_BANDS; ++i)
    {
        const bool bShow = i < w;
        for (QWidget* p :
             {static_cast<QWidget*>(delayLabel[i]), static_cast<QWidget*>(delayLabelStatic[i]),
              static_cast<QWidget*>(gainLabelStatic[i]), static_cast<QWidget*>(limLabelStatic[i]),
              static_cast<QWidget*>(delayValue[i]), static_cast<QWidget*>(msLabel[i]),
              static_cast<QWidget*>(gainValue[i]), static_cast<QWidget*>(dBGainLabel[i]),
              static_cast<QWidget*>(limValue[i]), static_cast<QWidget*>(dBLimLabel[i])})
            p->setVisible(bShow);
    }
    for (uint32_t k = 0; k < NUM_POINTS; ++k)
    {
        // Without the test for w > 0, k <= w would be true for k = 0 and leave one point visible
        // in a mode without crossover.
        const bool bShow = w > 0 && k <= w;
        for (QWidget* p : {static_cast<QWidget*>(xoverLabel[k]), static_cast<QWidget*>(xoverValue[k]),
                           static_cast<QWidget*>(hzLabel[k]), static_cast<QWidget*>(xoverTypeCombo[k])})
            p->setVisible(bShow);
    }
    if (w == 0)
        hideCrossoverTab();
    else
        showCrossoverTab();
    applySettingsXoverTab->setVisible(w > 0);
    resetSettingsXoverTab->setVisible(w > 0);

    // Every row is loaded from the record, shown or not.
    for (uint32_t k = 0; k < NUM_POINTS; ++k)
    {
        // Code 108 selects position 8, "24dB Linkwitz-Riley". A code outside 100 to 111, or one
        // such as 109 when the list has only nine items, leaves the combo box as it is.
        const uint32_t ulType = cXoverInfo.ulXoverTypes[k];
        if (ulType >= 100 && ulType <= 111 && int(ulType - 100) < xoverTypeCombo[k]->count())
            xoverTypeCombo[k]->setCurrentIndex(int(ulType - 100));
        // In the user's locale, with the tenth of a hertz the field takes when the point has one.
        xoverValue[k]->setText(m_pcFreqFormatter->stringForValue(cXoverInfo.ulFreqs[k] / 100.0));
    }
    const QLocale cLocale;
    // Delays are kept in thousandths of a millisecond and levels in hundredths of a decibel: 1500
    // shows as 1.500 and -350 as -3.5, with the locale's decimal sign. getXoverData applies the
    // same factors in reverse.
    for (uint32_t i = 0; i < NUM_BANDS; ++i)
    {
        delayValue[i]->setText(cLocale.toString(double(cXoverInfo.ulDelays[i]) / 1000.0, 'f', 3));
        gainValue[i]->setText(cLocale.toString(double(cXoverInfo.lGains[i]) / 100.0, 'f', 1));
        limValue[i]->setText(cLocale.toString(double(cXoverInfo.lLimiters[i]) / 100.0, 'f', 1));
    }
}

// The reverse of initXoverTab. Rows the mode does not show are read as well, which is why
// initXoverTab fills the hidden ones: left empty, they would replace the record's values.
void RoutingWizardWindowController::getXoverData()
{
    // Delays and frequencies are unsigned: a negative number never reaches them.
    const auto unsignedOf = [](int64_t ll)
    { return static_cast<uint32_t>(std::clamp<int64_t>(ll, 0, UINT32_MAX)); };
    const auto signedOf = [](int64_t ll)
    { return static_cast<int32_t>(std::clamp<int64_t>(ll, INT32_MIN, INT32_MAX)); };
    for (uint32_t k = 0; k < NUM_POINTS; ++k)
    {
        // The index is -1 when nothing is selected; the stored type is then kept.
        const int p = xoverTypeCombo[k]->currentIndex();
        if (p >= 0 && p < 12)
            cXoverInfo.ulXoverTypes[k] = uint32_t(100 + p);
        cXoverInfo.ulFreqs[k] =
            unsignedOf(llScaled(m_pcFreqFormatter->valueForString(xoverValue[k]->text()), 100));
    }
    for (uint32_t i = 0; i < NUM_BANDS; ++i)
    {
        // A field of 1.5 ms becomes 1500. The levels below use 100, so -3.5 dB becomes -350; they
        // go through signedOf because cuts are negative.
        cXoverInfo.ulDelays[i] =
            unsignedOf(llScaled(m_pcDelayFormatter->valueForString(delayValue[i]->text()), 1000));
        cXoverInfo.lGains[i] =
            signedOf(llScaled(m_pcLevelFormatter->valueForString(gainValue[i]->text()), 100));
        cXoverInfo.lLimiters[i] =
            signedOf(llScaled(m_pcLevelFormatter->valueForString(limValue[i]->text()), 100));
    }
}

// removeTab takes the page out without deleting it, so its widgets and their contents survive
// until the tab returns. With its parent cleared no other object owns it, and crossoverTabHidden
// tells the destructor to delete it.
void RoutingWizardWindowController::hideCrossoverTab()
{
    if (crossoverTabHidden)
        return;
    tabView->removeTab(CROSSOVER_TAB);
    crossoverTab->setParent(nullptr);
    crossoverTabHidden = true;
}

void RoutingWizardWindowController::showCrossoverTab()
{
    if (!crossoverTabHidden)
        return;
    // Inserting the page makes the tab view its owner again, so the flag has to be cleared with it
    // or the page would be deleted twice.
    tabView->insertTab(CROSSOVER_TAB, crossoverTab, QStringLiteral("Crossover"));
    crossoverTabHidden = false;
    // A window opened on a mode without crossover was sized without this tab: it grows to what the
    // tab's rows need, so that no caption, field or filter type is cut; it stays centred where it
    // was shown.
    const int nOldWidth = width();
    // expandedTo takes the larger of each dimension, so the window never shrinks here. A 500 x 400
    // window with a hint of 620 x 380 becomes 620 x 400 and, if visible, moves left by (620 - 500)
    // / 2 = 60.
    resize(size().expandedTo(sizeHint()));
    if (isVisible())
        move(pos() - QPoint((width() - nOldWidth) / 2, 0));
}
