#pragma once

#include "FileVersion.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// Whether a file was written since the watch began. A save of the preferences puts a new file in
// place of the old one, so a save of the same text shows too.
class FileWriteWatch {
public:
    explicit FileWriteWatch(QString fileName)
        : fileName_(std::move(fileName))
        , before_(look()) {}

    bool written() const { return look() != before_; }

private:
    struct Look {
        std::optional<FileVersion> version;
        QByteArray content;

        bool operator==(const Look&) const = default;
    };

    Look look() const {
        QFile file(fileName_);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return {FileVersion::at(fileName_), file.readAll()};
    }

    QString fileName_;
    Look before_;
};
