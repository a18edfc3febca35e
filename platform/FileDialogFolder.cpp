#include "platform/FileDialogFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStorageInfo>

namespace
{
const QString FOLDER_KEY = QStringLiteral("FileDialogFolder");

// A folder a file dialog can open in. The dialog reads the files it lists to tell their types, and
// in the kernel's own file systems some of those reads never return (/proc/kmsg waits for the next
// kernel message): a dialog opened there hangs the program, and would again after every start.
bool bIsDialogFolder(const QString& strFolder)
{
    if (strFolder.isEmpty() || !QFileInfo(strFolder).isDir())
        return false;
    static const QByteArray s_astrKernel[] = {"proc",    "sysfs",  "devtmpfs", "devpts",    "debugfs",
                                              "tracefs", "cgroup", "cgroup2",  "securityfs"};
    const QByteArray strType = QStorageInfo(strFolder).fileSystemType();
    for (const QByteArray& s : s_astrKernel)
        if (strType == s)
            return false;
    return true;
}
} // namespace

QString strFileDialogFolder()
{
    const QString strKept = QSettings().value(FOLDER_KEY).toString();
    if (bIsDialogFolder(strKept))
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
    if (bIsDialogFolder(strFolder))
        QSettings().setValue(FOLDER_KEY, strFolder);
}
