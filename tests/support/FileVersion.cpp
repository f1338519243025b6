#include "FileVersion.h"

#include <QFile>

#include <sys/stat.h>

std::optional<FileVersion> FileVersion::at(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
#ifdef __APPLE__
    const timespec& modified = status.st_mtimespec;
#else
    const timespec& modified = status.st_mtim;
#endif
    return FileVersion{quint64(status.st_ino), qint64(modified.tv_sec), qint64(modified.tv_nsec)};
}
