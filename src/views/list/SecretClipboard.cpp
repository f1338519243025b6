#include "SecretClipboard.h"

#include "ConcealedCopy.h"

#include <QClipboard>
#include <QGuiApplication>

SecretClipboard::SecretClipboard(std::chrono::milliseconds keepFor, QObject* parent)
    : QObject(parent)
    , clearTimer_(this) {
    clearTimer_.setSingleShot(true);
    clearTimer_.setInterval(keepFor);
    connect(&clearTimer_, &QTimer::timeout, this, &SecretClipboard::clearSecret);
}

SecretClipboard::~SecretClipboard() {
    // On X11 the application's clipboard is handed to a clipboard manager as it ends.
    clearSecret();
}

void SecretClipboard::copyText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

void SecretClipboard::copySecret(const QString& secret) {
    secret_ = ConcealedCopy::mimeData(secret);
    QGuiApplication::clipboard()->setMimeData(secret_);
    clearTimer_.start();
}

void SecretClipboard::clearSecret() {
    clearTimer_.stop();
    // Asked first: on a Mac, asking is what makes Qt notice a copy made in another application
    // (by the pasteboard's change count), and let go of its own data.
    const QMimeData* current = QGuiApplication::clipboard()->mimeData();
    if (secret_ && current == secret_)
        QGuiApplication::clipboard()->clear();
    secret_.clear();
}
