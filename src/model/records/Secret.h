#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A password as the credential store keeps it: its bytes and the content type they carry. A
// change that moves a secret to another account ID, or puts one back, keeps both exactly, even
// where they are no text this application could have written.
struct Secret {
    QByteArray bytes;
    QByteArray contentType;

    // A password typed here: UTF-8, "text/plain".
    static Secret fromText(const QString& password);
    // The password the bytes spell; none when they are not UTF-8 or hold a NUL, which no text
    // field shows and no keystroke types.
    std::optional<QString> text() const;

    bool operator==(const Secret& other) const = default;
};
