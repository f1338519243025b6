#include "AccountListStore.h"

#include "AccountListCodec.h"
#include "PreferencesSync.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cstdio>
#include <unistd.h>

namespace {

const QString accountsKey = QStringLiteral("accounts");
// Where earlier versions kept the pending removals; read, and dropped at the next save.
const QString pendingRemovalsKey = QStringLiteral("pendingRemovals");
const QString windowFrameKey = QStringLiteral("Main Window");

} // namespace

AccountListStore::AccountListStore(QSettings& settings)
    : settings_(settings) {}

QString AccountListStore::removalRecordPath() const {
    const QFileInfo file(fileName());
    return file.absoluteDir().filePath(file.completeBaseName() +
                                       QStringLiteral("-pending-removals.json"));
}

QString AccountListStore::fileName() const {
    return settings_.fileName();
}

AccountListStore::StoredValue AccountListStore::storedValue() const {
    if (!settings_.contains(accountsKey))
        return {};
    const QVariant value = settings_.value(accountsKey);
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return {value.toString(), {}};
    default:
        // A hand-edited or foreign file: the preferences read an unquoted value with commas as
        // a list, "@ByteArray(…)", "@Rect(…)" or "@Variant(…)" as what they name. None is the
        // list's text, and the text may well be the list the user wants back.
        return {textInFile().value_or(value.typeId() == QMetaType::QByteArray
                                          ? QString::fromUtf8(value.toByteArray())
                                          : value.toStringList().join(u',')),
                QStringLiteral("the stored value is not text but %1")
                    .arg(QString::fromLatin1(value.isValid() ? value.typeName() : "empty"))};
    }
}

std::optional<QString> AccountListStore::textInFile() const {
    QFile file(fileName());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    // The key stands before any section or in [General]; a backslash at the end of a line
    // carries the value on to the next.
    const auto nextLine = [&file] {
        QByteArray line = file.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        return QString::fromUtf8(line);
    };
    bool general = true;
    while (!file.atEnd()) {
        const QString line = nextLine();
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'[')) {
            general = trimmed == QLatin1String("[General]");
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!general || equals < 0 || line.first(equals).trimmed() != accountsKey)
            continue;
        QString text = line.sliced(equals + 1).trimmed();
        while (text.endsWith(u'\\') && !file.atEnd())
            text += u'\n' + nextLine();
        return text;
    }
    return std::nullopt;
}

AccountListStore::Contents AccountListStore::read() {
    Contents contents;
    const StoredValue stored = storedValue();
    if (!stored.text)
        return contents;
    AccountListCodec::Decoded decoded;
    if (stored.otherType.isEmpty())
        decoded = AccountListCodec::decode(*stored.text);
    else
        decoded.error = stored.otherType;
    if (!decoded.error.isEmpty()) {
        std::printf("%s\n", qUtf8Printable(decoded.error));
        std::fflush(stdout);
        unreadableText_ = *stored.text;
        contents.unreadable = true;
        contents.keptCopy = keepUnreadableCopy(*stored.text);
        return contents;
    }
    contents.accounts = std::move(decoded.accounts);
    contents.passwordInline = std::move(decoded.passwordInline);
    return contents;
}

QSet<QString> AccountListStore::olderRemovals() const {
    QSet<QString> ids;
    for (const QString& id : settings_.value(pendingRemovalsKey).toStringList())
        ids.insert(canonicalAccountId(id));
    return ids;
}

std::optional<WriteFailure> AccountListStore::dropOlderRemovals() {
    const QVariant previous = settings_.value(pendingRemovalsKey);
    settings_.remove(pendingRemovalsKey);
    std::optional<WriteFailure> failure = save();
    if (failure)
        settings_.setValue(pendingRemovalsKey, previous);
    return failure;
}

std::optional<WriteFailure> AccountListStore::write(const QList<Account>& accounts) {
    // Text that cannot be read is replaced only once a copy of it is kept.
    if (unreadableText_ && keepUnreadableCopy(*unreadableText_).isEmpty())
        return WriteFailure{
            WriteFailure::Kind::CopyNotKept, {}, {}, QFileInfo(fileName()).absolutePath()};
    const QVariant previous = settings_.value(accountsKey);
    settings_.setValue(accountsKey, QString::fromUtf8(AccountListCodec::encode(accounts)));
    if (std::optional<WriteFailure> failure = save()) {
        // What could not be saved must not seem saved to later reads in this process.
        if (previous.isValid())
            settings_.setValue(accountsKey, previous);
        else
            settings_.remove(accountsKey);
        return failure;
    }
    unreadableText_.reset();
    return std::nullopt;
}

QByteArray AccountListStore::windowFrame() const {
    return settings_.value(windowFrameKey).toByteArray();
}

std::optional<WriteFailure> AccountListStore::writeWindowFrame(const QByteArray& frame) {
    settings_.setValue(windowFrameKey, frame);
    return save();
}

std::optional<WriteFailure> AccountListStore::save() {
    switch (PreferencesSync::save(settings_)) {
    case PreferencesSync::Outcome::Saved:
        return std::nullopt;
    case PreferencesSync::Outcome::NotWritten:
        return WriteFailure{WriteFailure::Kind::ListNotWritten, {}, {}, fileName()};
    case PreferencesSync::Outcome::NotOnDisk:
        return WriteFailure{WriteFailure::Kind::ListNotOnDisk, {}, {}, fileName()};
    }
    return WriteFailure{};
}

QString AccountListStore::keepUnreadableCopy(const QString& text) {
    if (!keptCopy_.isEmpty() && QFile::exists(keptCopy_))
        return keptCopy_;
    const QFileInfo settingsFile(fileName());
    const QDir folder = settingsFile.absoluteDir();
    const QString prefix =
        settingsFile.completeBaseName() + QStringLiteral("-unreadable-accounts-");
    const QByteArray content = text.toUtf8();

    // A copy made by an earlier run may hold the same text already.
    for (const QFileInfo& earlier :
         folder.entryInfoList({prefix + QStringLiteral("*.txt")}, QDir::Files)) {
        QFile file(earlier.absoluteFilePath());
        if (file.open(QIODevice::ReadOnly) && file.readAll() == content)
            return keptCopy_ = earlier.absoluteFilePath();
    }
    if (!folder.exists() && !QDir().mkpath(folder.absolutePath()))
        return {};
    // Named after the moment, and never over another copy made in the same one.
    const QString stem =
        prefix + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString name = folder.filePath(stem + QStringLiteral(".txt"));
    for (int other = 2; QFileInfo::exists(name); ++other)
        name = folder.filePath(stem + QStringLiteral("-%1.txt").arg(other));
    // The text may hold passwords (the inline form): only the user may read the copy.
    QFile copy(name);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return {};
    if (copy.write(content) != content.size() || !copy.flush() || ::fsync(copy.handle()) != 0) {
        // QFile::remove() would flush first, fail on a full disk, and leave the file.
        copy.close();
        ::unlink(QFile::encodeName(name).constData());
        return {};
    }
    copy.close();
    return keptCopy_ = copy.fileName();
}
