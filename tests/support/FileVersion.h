#pragma once

#include <QString>

#include <optional>

// Which version of a file stands at a path: its inode and its time of last change, to the
// nanosecond. A save that puts a new file in place of the old one changes it, and so does a
// write in place. Qt gives neither the inode nor more than milliseconds, so this asks the system,
// in each platform's spelling of the time.
struct FileVersion {
    quint64 inode = 0;
    qint64 seconds = 0;
    qint64 nanoseconds = 0;

    // None when nothing can be found at the path.
    static std::optional<FileVersion> at(const QString& path);

    bool operator==(const FileVersion&) const = default;
};
