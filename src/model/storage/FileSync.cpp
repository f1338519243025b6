/*
 * Opens a file or its folder read-only just to fsync it, with a failed open and a failed fsync
 * both reported as false.
 */
#include "FileSync.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool fsyncPath(const QString& path, int flags) {
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | flags);
    if (file < 0)
        return false;
    // Kept before close(), which has to run either way.
    const bool synced = ::fsync(file) == 0;
    ::close(file);
    return synced;
}

} // namespace

bool FileSync::file(const QString& path) {
    return fsyncPath(path, 0);
}

bool FileSync::folderOf(const QString& path) {
    return fsyncPath(QFileInfo(path).absolutePath(), O_DIRECTORY);
}
