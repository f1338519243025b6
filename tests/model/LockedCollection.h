#pragma once

#include <QByteArray>
#include <QString>

// A keyring collection of gnome-keyring's test daemon with one item, made and then locked
// without any prompt (through the daemon's own unprompted interface), and deleted with the
// object. A locked collection is what a user's keyring looks like before login unlocks it.
class LockedCollection {
public:
    LockedCollection(const QString& service, const QString& account, const QString& secret);
    ~LockedCollection();
    LockedCollection(const LockedCollection&) = delete;
    LockedCollection& operator=(const LockedCollection&) = delete;

    // Empty when the collection was made and locked, else why not.
    QString error() const { return error_; }
    // The collection's secret of the item, read after unlocking it.
    QString unlockAndRead(const QString& service, const QString& account);
    // Makes it the default collection, where new items go, until the object is deleted: as a
    // user's login keyring before it is unlocked. Empty when done, else why not.
    QString makeDefault();

private:
    QString error_;
    QByteArray path_;
    QByteArray sessionPath_;
    QByteArray formerDefault_;
};
