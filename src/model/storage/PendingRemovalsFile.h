#pragma once

#include "WriteFailure.h"

#include <QSet>
#include <QString>

#include <optional>

// The account IDs whose passwords are still to leave the credential store, in a file of their
// own beside the preferences: a backlog of any length would otherwise be written again with each
// save of the list, and read before the window shows. A JSON array of the IDs, sorted.
class PendingRemovalsFile {
public:
    explicit PendingRemovalsFile(QString path);

    // In canonical spelling; none without a file. A file that cannot be read reads as none, and
    // prints why, one line on standard output: what is lost is only the removal of passwords
    // that no account uses.
    QSet<QString> read() const;
    // On disk when it returns; none removes the file.
    std::optional<WriteFailure> write(const QSet<QString>& ids) const;
    QString path() const { return path_; }

private:
    QString path_;
};
