#pragma once
// The window that erases a device's stored upgrade firmware images: it shows the factory image's
// version and those of the two upgrade images (packed decimal, 0 = none stored), and OK asks the
// device to erase each ticked upgrade image (method 238 for the first, 239 for the second, each
// with a 32-bit 0). The factory image cannot be erased. Cancel only closes.

#include <QDialog>

#include <cstdint>

class CDevice;
class QCheckBox;
class QLabel;
class QPushButton;

class EraseFirmwareWindowController : public QDialog
{
public:
    EraseFirmwareWindowController(CDevice* pDevice, uint32_t ulFactory, uint32_t ulUpgrade1,
                                  uint32_t ulUpgrade2, QWidget* pParent = nullptr);
    ~EraseFirmwareWindowController() override;

    QCheckBox* upgradeImage1Check() const { return m_pcImage1; }
    QCheckBox* upgradeImage2Check() const { return m_pcImage2; }
    QLabel* factoryLabel() const { return m_pcFactory; }
    QPushButton* okButton() const { return m_pcOK; }
    QPushButton* cancelButton() const { return m_pcCancel; }
    // 1 OK, 0 Cancel or closed.
    int32_t result() const { return m_nResult; }

    // "v1.2.0.949" of 10200949; "None" for 0.
    static QString strVersionText(uint32_t ulVersion);

private:
    void okPressed();

    CDevice* m_pDevice; // not owned
    QLabel* m_pcFactory;
    QCheckBox* m_pcImage1;
    QCheckBox* m_pcImage2;
    QPushButton* m_pcOK;
    QPushButton* m_pcCancel;
    int32_t m_nResult = 0;
};
