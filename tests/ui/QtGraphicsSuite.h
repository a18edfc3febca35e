#pragma once
// The base of the test suites that draw with the Qt graphics services: the test program's
// QApplication, and one set of graphics services for the suite.

#include "QtTestSupport.h"
#include "platform/QtGraphics.h"

#include <gtest/gtest.h>

class CQtGraphicsSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        pcTestApp();
        s_pcGraphics = new CQtGraphics;
    }
    static void TearDownTestSuite()
    {
        delete s_pcGraphics;
        s_pcGraphics = nullptr;
    }

    static inline CQtGraphics* s_pcGraphics = nullptr;
};
