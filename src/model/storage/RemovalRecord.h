#pragma once

#include "WriteFailure.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The account IDs whose passwords are still to leave the credential store, in a file of their own
// beside the preferences: a JSON array of IDs. IDs are added at its end, each addition on disk
// before it returns, and taken from its start; how far the removals have gone is noted now and
// then in a small file beside it (a removal done twice finds nothing to remove). So a backlog of
// any length costs work and memory in proportion to what is added and removed, never to its
// length. Whatever else stands at the record's place (a file that is no such array, a torn one, one
// that can't be read, a link, a folder) is moved aside, never written through, and its readable
// IDs are kept.
class RemovalRecord {
public:
    explicit RemovalRecord(QString path);
    RemovalRecord(const RemovalRecord&) = delete;
    RemovalRecord& operator=(const RemovalRecord&) = delete;
    ~RemovalRecord();

    struct Opened {
        // Where what stood at the record's place was moved because it could not be read as a
        // record; empty when it could.
        QString keptAside;
        std::optional<WriteFailure> failure;
    };
    // Once, before anything else.
    Opened open();

    std::optional<WriteFailure> append(const QStringList& ids);

    struct Entry {
        QString id;
        // Where the entry ends in the file: done(end) takes it and every entry before it.
        qint64 end = 0;
    };
    // Up to count of the IDs still to do, from the first; none at the end.
    QList<Entry> next(qsizetype count);
    void done(qint64 end);
    // Writes down how far the removals have gone; once every ID is done, the record goes.
    std::optional<WriteFailure> noteProgress();
    bool isEmpty() const { return descriptor_ < 0 || progress_ >= lastEnd_; }
    // Reads the record again where another process replaced or removed it since (an older
    // version, a hand edit): its file is the one at the record's place.
    void follow();
    QString path() const { return path_; }

private:
    // Reads the record at the place; false when it is not one.
    bool read(int descriptor);
    // Moves what stands at the record's place aside, with a new record of its readable IDs in
    // its place; where it was moved.
    QString keepAside(int descriptor, std::optional<WriteFailure>& failure);
    std::optional<WriteFailure> create(const std::string& entries);
    std::optional<WriteFailure> failure() const;
    void close();

    QString path_;
    QString progressPath_;
    int descriptor_ = -1;
    // File offsets: just after the last entry done (or after the "["), as last noted, just after
    // the last entry (or after the "["), and of the closing "]".
    qint64 progress_ = 0;
    qint64 notedProgress_ = 0;
    qint64 lastEnd_ = 0;
    qint64 bracket_ = 0;
    bool hasEntries_ = false;
};
