/*
 * Each function is a single conversion between Qt text and the engine's strings, with no state.
 */
#include "platform/QtStrings.h"

#include "foundation/PlatformServices.h"

std::wstring wstrFromQString(const QString& s)
{
    return s.toStdWString();
}

QString qstrFromWString(const std::wstring& s)
{
    return QString::fromStdWString(s);
}

QString qstrFromUTF8(const std::string& s)
{
    const std::string valid = sMakeValidUTF8(s);
    return QString::fromUtf8(valid.data(), qsizetype(valid.size()));
}

std::string sPasswordBytes(const QString& s)
{
    // Another normalization form would give other bytes for accented passwords, and those already
    // stored would stop matching.
    return s.normalized(QString::NormalizationForm_D).toUtf8().toStdString();
}
