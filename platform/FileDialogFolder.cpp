#include "platform/FileDialogFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace
{
const QString FOLDER_KEY = QStringLiteral("FileDialogFolder");
} // namespace

QString strFileDialogFolder()
{
    const QString strKept = QSettings().value(FOLDER_KEY).toString();
    if (!strKept.isEmpty() && QFileInfo(strKept).isDir())
        return strKept;
    const QString strDocuments = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!strDocuments.isEmpty() && QFileInfo(strDocuments).isDir())
        return strDocuments;
    const QString strHome = QDir::homePath();
    return QFileInfo(strHome).isDir() ? strHome : QString();
}

void vRememberFileDialogChoice(const QString& strPath, bool bIsFolder)
{
    if (strPath.isEmpty())
        return;
    const QFileInfo cInfo(strPath);
    const QString strFolder = bIsFolder ? cInfo.absoluteFilePath() : cInfo.absolutePath();
    if (QFileInfo(strFolder).isDir())
        QSettings().setValue(FOLDER_KEY, strFolder);
}
