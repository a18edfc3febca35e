#pragma once
// The window that erases a unit's stored upgrade firmware images: it shows the versions of the
// factory image and of the two upgrade images (packed a x 10,000,000 + b x 100,000 + c x 1,000 + d,
// 0 = none stored), and OK queues one erase request per ticked upgrade image (method 238 for the
// first, then 239 for the second, each with a 32-bit 0). An image that is not stored cannot be
// ticked; the factory image cannot be erased. Cancel sends nothing. The unit's family reports how
// each erase went. The window ends with 0 either way.

#include <QDialog>

#include <cstdint>

class CCore;
class CDevice;
class QCheckBox;
class QLabel;
class QPushButton;

class EraseFirmwareWindowController : public QDialog
{
public:
    EraseFirmwareWindowController(CDevice* pDevice, uint32_t ulFactoryVersion, uint32_t ulUpgImg1Version,
                                  uint32_t ulUpgImg2Version, QWidget* pParent = nullptr);
    ~EraseFirmwareWindowController() override;

    QLabel* labelFirmwareFactoryVersion() const { return m_pcFactory; }
    QLabel* labelFirmwareUpgImg1Version() const { return m_pcImage1Version; }
    QLabel* labelFirmwareUpgImg2Version() const { return m_pcImage2Version; }
    QCheckBox* deleteFirmwareUpgImg1Check() const { return m_pcImage1; }
    QCheckBox* deleteFirmwareUpgImg2Check() const { return m_pcImage2; }
    QPushButton* okButton() const { return m_pcOK; }
    QPushButton* cancelButton() const { return m_pcCancel; }

    void okPressed();
    void cancelPressed();
    // Always 0: the opener reads nothing from the window.
    uint32_t result() const { return m_ulResult; }

    // "2.1.4.7" of 20104007: each part unsigned, so that a version word of 2^31 or more never
    // shows a minus sign.
    static QString strVersionText(uint32_t ulVersion);

private:
    void windowDidLoad();

    // The unit is named by its core and id while the window is open: a unit removed meanwhile
    // receives nothing.
    CDevice* pcLiveDevice() const;

    CDevice* _pcDevice; // not owned
    CCore* m_pCore;
    int32_t m_lDeviceId;
    uint32_t _ulFactoryFWVersion;
    uint32_t _ulUpgImg1FWVersion;
    uint32_t _ulUpgImg2FWVersion;
    uint32_t m_ulResult = 0;

    QLabel* m_pcFactory;
    QLabel* m_pcImage1Version;
    QLabel* m_pcImage2Version;
    QCheckBox* m_pcImage1;
    QCheckBox* m_pcImage2;
    QPushButton* m_pcOK;
    QPushButton* m_pcCancel;
};
