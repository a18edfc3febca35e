#pragma once
// The fixture of the dialog window tests: the test application, no dialog driver (the tests press
// the windows' buttons themselves), and afterwards the previous driver back and the events the
// windows left handled.

#include "../QtTestSupport.h"
#include "ui/dialogs/DialogRunner.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

class CDialogWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { pcTestApp(); }
    void SetUp() override { m_fnPrevious = CDialogRunner::fnSetDialogDriver({}); }
    void TearDown() override
    {
        CDialogRunner::fnSetDialogDriver(m_fnPrevious);
        QCoreApplication::processEvents();
    }

private:
    CDialogRunner::DialogDriver m_fnPrevious;
};
