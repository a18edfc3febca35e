// The numeric fields' typing filter: what may stand in a field while typing, with and without
// negatives, and a field that refuses a keystroke keeps its text.

#include "../QtTestSupport.h"
#include "ui/dialogs/OnlyIntegerValueFormatter.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QLocale>
#include <QTest>

TEST(OnlyIntegerValueFormatter, PartialTextsThatReadAsOneNumberStand)
{
    pcTestApp();
    QLocale::setDefault(QLocale::c());
    OnlyIntegerValueFormatter unsignedOne, signedOne;
    unsignedOne.setMaximumFractionDigits(1);
    signedOne.setMaximumFractionDigits(1);
    signedOne.setAllowsNegatives(true);
    const struct
    {
        const char* pchText;
        bool bUnsigned, bSigned;
    } cases[] = {
        {"", true, true},        {"12", true, true},   {"12.", true, true},     {"12.5", true, true},
        {"12.55", false, false}, {"1a", false, false}, {".", false, false},     {"-", false, true},
        {"-3", false, true},     {"3-", false, false}, {"1.2.3", false, false}, {"0.5", true, true},
    };
    for (const auto& k : cases)
    {
        EXPECT_EQ(unsignedOne.isPartialStringValid(QString::fromLatin1(k.pchText)), k.bUnsigned) << k.pchText;
        EXPECT_EQ(signedOne.isPartialStringValid(QString::fromLatin1(k.pchText)), k.bSigned) << k.pchText;
    }

    // The user's decimal separator is read too.
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_TRUE(unsignedOne.isPartialStringValid(QStringLiteral("2,5")));
    EXPECT_DOUBLE_EQ(unsignedOne.valueForString(QStringLiteral("2,5")), 2.5);
    signedOne.setMinimumFractionDigits(1);
    EXPECT_EQ(signedOne.stringForValue(-3.5), QStringLiteral("-3,5"));
    QLocale::setDefault(QLocale::c());
    EXPECT_DOUBLE_EQ(unsignedOne.valueForString(QStringLiteral("1250.5")), 1250.5);
    EXPECT_DOUBLE_EQ(unsignedOne.valueForString(QStringLiteral("x")), 0.0);

    // In a field: a minus typed into an unsigned field is refused, the digits after it stand.
    QLineEdit field;
    field.setValidator(&unsignedOne);
    QTest::keyClicks(&field, "-3.25");
    EXPECT_EQ(field.text(), QStringLiteral("3.2"));
}

// A value shows with the fraction digits it has, from the minimum to the maximum, without a
// thousands mark (the filter would refuse every keystroke in such a text); and the shown text reads
// back as the same value in each locale.
TEST(OnlyIntegerValueFormatter, ValuesShowTheirDigitsAndReadBackInEveryLocale)
{
    pcTestApp();
    OnlyIntegerValueFormatter tenths, level;
    tenths.setMaximumFractionDigits(1);
    level.setMaximumFractionDigits(1);
    level.setMinimumFractionDigits(1);
    level.setAllowsNegatives(true);
    const struct
    {
        QLocale::Language eLanguage;
        const char* pchTenth; // 1250.5 as shown
    } locales[] = {{QLocale::C, "1250.5"}, {QLocale::German, "1250,5"}, {QLocale::French, "1250,5"}};
    for (const auto& l : locales)
    {
        QLocale::setDefault(QLocale(l.eLanguage));
        SCOPED_TRACE(QLocale().name().toStdString());
        EXPECT_EQ(tenths.stringForValue(1250.5), QString::fromLatin1(l.pchTenth));
        EXPECT_EQ(tenths.stringForValue(20000.0), QStringLiteral("20000"));
        EXPECT_EQ(tenths.stringForValue(10.04), QStringLiteral("10"));
        EXPECT_EQ(level.stringForValue(-3.0), QString(QStringLiteral("-3") + QLocale().decimalPoint() + "0"));
        for (const double d : {1250.5, 20000.0, 0.5})
            EXPECT_DOUBLE_EQ(tenths.valueForString(tenths.stringForValue(d)), d);
        // Typed with the point or with the locale's separator: the same number.
        EXPECT_DOUBLE_EQ(tenths.valueForString(QStringLiteral("1250.5")), 1250.5);
        EXPECT_DOUBLE_EQ(tenths.valueForString(QString::fromLatin1(l.pchTenth)), 1250.5);
        EXPECT_DOUBLE_EQ(level.valueForString(QStringLiteral("-3.5")), -3.5);
    }
    QLocale::setDefault(QLocale::c());
}
