#pragma once
// Puts the Qt drawing services in place for the engine's drawing code: the image provider and
// the text engine, installed for the lifetime of this object (create it after the QApplication).

#include "platform/QtImageProvider.h"
#include "platform/QtTextEngine.h"

class CQtGraphics
{
public:
    CQtGraphics();
    ~CQtGraphics();
    CQtGraphics(const CQtGraphics&) = delete;
    CQtGraphics& operator=(const CQtGraphics&) = delete;

    CQtImageProvider& cGetImageProvider() { return m_cImageProvider; }

private:
    CQtImageProvider m_cImageProvider;
    CQtTextEngine m_cTextEngine;
    IImageProvider* m_pcPreviousImageProvider = nullptr;
    ITextEngine* m_pcPreviousTextEngine = nullptr;
};
