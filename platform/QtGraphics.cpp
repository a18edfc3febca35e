#include "platform/QtGraphics.h"

#include <QFont>

CQtGraphics::CQtGraphics()
{
    QFont::insertSubstitution(QStringLiteral("Oxygen"), QStringLiteral("Oxygen-Sans"));
    m_pcPreviousImageProvider = pcSetImageProvider(&m_cImageProvider);
    m_pcPreviousTextEngine = pcSetTextEngine(&m_cTextEngine);
}

CQtGraphics::~CQtGraphics()
{
    pcSetImageProvider(m_pcPreviousImageProvider);
    pcSetTextEngine(m_pcPreviousTextEngine);
}
