/*
 * Builds the check boxes for a 32-bit restriction word, arranges them by the family's layout and
 * turns them back into a word on OK. The constructor creates all boxes first and then places those
 * the layout names. It does not tick them: vFillChecks has to run before the user can press OK, or
 * the result would not start from the given word. The result begins as that word and only
 * okPressed recalculates it, so closing in another way leaves it unchanged.
 */
#include "ui/panels/common/RestrictionOptionsWindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

CRestrictionOptionsWindow::CRestrictionOptionsWindow(const char* pszName, const SLayout& cLayout,
                                                     uint32_t ulFlags, CDSPDevice* pDevice, QWidget* pParent)
    : COptionsWindow(pszName, QStringLiteral("Restricted Control Panel Options"), pParent),
      _ulRestrictionFlags(ulFlags), _pcDevice(pDevice), _result(ulFlags)
{
    // A box exists for every bit, even one no row mentions, because filling and reading go through
    // all 32. The outlet name table therefore needs 32 entries.
    for (int b = 0; b < 32; ++b)
        m_apcChecks[static_cast<size_t>(b)] = pcMakeCheck(cLayout.ppszOutlets[b]);

    auto fnTable = [this](const char* pszTitle, const std::vector<SPairRow>& vecRows)
    {
        auto* pcBox = new QGroupBox(QString::fromLatin1(pszTitle), this);
        auto* pcGrid = new QGridLayout(pcBox);
        pcGrid->addWidget(new QLabel(QStringLiteral("Disable Edit"), pcBox), 0, 1);
        pcGrid->addWidget(new QLabel(QStringLiteral("Disable View"), pcBox), 0, 2);
        for (size_t i = 0; i < vecRows.size(); ++i)
        {
            // Grid row 0 holds the column headings, so entry 0 goes to row 1.
            const int nRow = static_cast<int>(i) + 1;
            pcGrid->addWidget(new QLabel(QString::fromLatin1(vecRows[i].pszCaption), pcBox), nRow, 0);
            // An edit bit of -1 leaves the cell empty. The view bit has no such test and must be
            // 0-31.
            if (vecRows[i].nEdit >= 0)
                pcGrid->addWidget(m_apcChecks[static_cast<size_t>(vecRows[i].nEdit)], nRow, 1,
                                  Qt::AlignCenter);
            pcGrid->addWidget(m_apcChecks[static_cast<size_t>(vecRows[i].nView)], nRow, 2, Qt::AlignCenter);
        }
        return pcBox;
    };

    auto* pcColumns = new QHBoxLayout;
    auto* pcLeft = new QVBoxLayout;
    // A family without inputs shows no table of them.
    if (!cLayout.vecInputRows.empty())
        pcLeft->addWidget(fnTable("Inputs", cLayout.vecInputRows));
    pcLeft->addWidget(fnTable("Matrix", cLayout.vecMatrixRows));
    pcLeft->addStretch(1);
    auto* pcRight = new QVBoxLayout;
    pcRight->addWidget(fnTable("Outputs", cLayout.vecOutputRows));

    // Device-wide items: one box each.
    auto* pcDeviceBox = new QGroupBox(QStringLiteral("Device"), this);
    auto* pcDeviceGrid = new QGridLayout(pcDeviceBox);
    int nRow = 0;
    for (const SDeviceRow& r : cLayout.vecDeviceRows)
    {
        auto* pcLabel = new QLabel(QString::fromLatin1(r.pszCaption), pcDeviceBox);
        // Kept by bit number so that vHideDeviceRow can hide the caption together with its box.
        m_apcDeviceLabels[static_cast<size_t>(r.nBit)] = pcLabel;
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
}

CRestrictionOptionsWindow::~CRestrictionOptionsWindow() = default;

QLabel* CRestrictionOptionsWindow::pcGetDeviceLabel(int nBit) const
{
    // Also null once the label has been destroyed, since the array holds QPointers.
    return nBit >= 0 && nBit < 32 ? m_apcDeviceLabels[static_cast<size_t>(nBit)].data() : nullptr;
}

void CRestrictionOptionsWindow::vFillChecks()
{
    // Bit b drives box b: the word 0x5 ticks boxes 0 and 2 and clears the others.
    for (int b = 0; b < 32; ++b)
        m_apcChecks[static_cast<size_t>(b)]->setChecked((_ulRestrictionFlags >> b) & 1u);
}

void CRestrictionOptionsWindow::vHideDeviceRow(int nBit)
{
    // The bit indexes the array unchecked here, so it must be 0-31; only the label lookup
    // tolerates other values.
    m_apcChecks[static_cast<size_t>(nBit)]->setVisible(false);
    if (QLabel* pcLabel = pcGetDeviceLabel(nBit))
        pcLabel->setVisible(false);
}

void CRestrictionOptionsWindow::okPressed()
{
    // Stored before the window ends, because vRunOverWord reads result() as soon as the sheet
    // returns.
    _result = ulTickedWord(m_apcChecks);
    vEndAccepted();
}
