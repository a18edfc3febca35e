#pragma once
// Conversions between Qt text and the engine's wide (UTF-32) and narrow (UTF-8) strings.

#include <QString>

#include <string>

std::wstring wstrFromQString(const QString& s);
QString qstrFromWString(const std::wstring& s);
// Engine texts shown on screen pass through sMakeValidUTF8 first.
QString qstrFromUTF8(const std::string& s);
// The bytes a settings-file password is stored and compared as: UTF-8 of the canonically
// decomposed text, so "é" typed precomposed or as e + accent gives the same bytes.
std::string sPasswordBytes(const QString& s);
