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
    ConcealedCopy::put(secret);
    secret_ = secret;
    clearTimer_.start();
}

void SecretClipboard::clearSecret() {
    clearTimer_.stop();
    if (secret_.isEmpty())
        return;
    // Whatever was copied since, here or in another application, stays.
    if (QGuiApplication::clipboard()->text() == secret_)
        QGuiApplication::clipboard()->clear();
    secret_.clear();
}
