/*
 * Keeps a set of account IDs as a JSON array, with a missing file standing for the empty set.
 * Reading folds the IDs to canonical spelling; writing stores them as given. A write replaces or
 * removes the file first and syncs its folder last, so a failure of that last step leaves the
 * change in place but perhaps not on disk.
 */
#include "PendingRemovalsFile.h"

#include "Account.h"
#include "FileSync.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

PendingRemovalsFile::PendingRemovalsFile(QString path)
    : path_(std::move(path)) {}

QSet<QString> PendingRemovalsFile::read() const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray content = file.readAll();
    // With exceptions off, a syntax fault gives a discarded value, which is no array; an empty
    // file ends there too.
    const nlohmann::json ids =
        nlohmann::json::parse(content.cbegin(), content.cend(), nullptr, false);
    if (!ids.is_array() ||
        !std::all_of(ids.cbegin(), ids.cend(), [](const auto& id) { return id.is_string(); })) {
        std::printf("%s is not a list of account IDs\n", qUtf8Printable(path_));
        std::fflush(stdout);
        return {};
    }
    QSet<QString> pending;
    pending.reserve(qsizetype(ids.size()));
    for (const auto& id : ids)
        pending.insert(canonicalAccountId(QString::fromStdString(id.get<std::string>())));
    return pending;
}

std::optional<WriteFailure> PendingRemovalsFile::write(const QSet<QString>& ids) const {
    const WriteFailure notWritten{WriteFailure::Kind::ListNotWritten, {}, {}, path_};
    if (ids.isEmpty()) {
        // With no file there is nothing to remove or sync, so writing an empty set again succeeds.
        if (!QFileInfo::exists(path_))
            return std::nullopt;
        if (!QFile::remove(path_))
            return notWritten;
        if (!FileSync::folderOf(path_))
            return WriteFailure{WriteFailure::Kind::ListNotOnDisk, {}, {}, path_};
        return std::nullopt;
    }
    QStringList sorted(ids.cbegin(), ids.cend());
    // A set has no fixed order; sorted, the same IDs give the same text.
    sorted.sort();
    nlohmann::json array = nlohmann::json::array();
    for (const QString& id : std::as_const(sorted))
        array.push_back(id.toStdString());
    const std::string text = array.dump();

    // Written beside it and renamed over it, flushed on the way: a crash leaves the old record
    // or the new one, whole. Unbuffered, as a write that fails on the way out of a buffer would
    // not stop the rename.
    QSaveFile file(path_);
    // Until commit() renames it, the new text is in a temporary file, so a failed open or short
    // write leaves the old record untouched.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.commit())
        return notWritten;
    if (!FileSync::folderOf(path_))
        return WriteFailure{WriteFailure::Kind::ListNotOnDisk, {}, {}, path_};
    return std::nullopt;
}
