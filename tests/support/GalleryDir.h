#pragma once
// Where the tests put the pictures they render for a person to look at: $VANTOR_GALLERY_DIR when it
// is set (point it at the source tree's gallery/ to renew the pictures kept there), else "gallery"
// beside the test program in the build tree, wherever the program was started from (a run from the
// source folder wrote over the kept pictures).

#include <QByteArray>
#include <QDir>
#include <QString>

#include <filesystem>
#include <system_error>

inline QDir cGalleryDir()
{
    const QByteArray strEnv = qgetenv("VANTOR_GALLERY_DIR");
    QString strPath;
    if (!strEnv.isEmpty())
        strPath = QString::fromUtf8(strEnv);
    else
    {
        std::error_code ec;
        const std::filesystem::path cProgram = std::filesystem::read_symlink("/proc/self/exe", ec);
        strPath = ec ? QDir::temp().filePath(QStringLiteral("vantor-gallery"))
                     : QString::fromStdString((cProgram.parent_path() / "gallery").string());
    }
    QDir cDir(strPath);
    cDir.mkpath(QStringLiteral("."));
    return cDir;
}
