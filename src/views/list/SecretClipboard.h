#pragma once

#include <QMimeData>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>

// Copies to the system clipboard for the account list. A password is marked as a secret for
// clipboard managers and taken off the clipboard again after a while, and on every way out of
// the application (clearSecret()), unless something else has been copied meanwhile.
class SecretClipboard : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(SecretClipboard)
public:
    static constexpr std::chrono::milliseconds defaultKeepFor = std::chrono::seconds(30);

    explicit SecretClipboard(std::chrono::milliseconds keepFor = defaultKeepFor,
                             QObject* parent = nullptr);
    ~SecretClipboard() override;

    void copyText(const QString& text);
    void copySecret(const QString& secret);
    // Clears the clipboard if it still holds the secret.
    void clearSecret();

private:
    QTimer clearTimer_;
    // What the secret was put there as. Qt deletes it at the clipboard's next change, here or in
    // another application, so the clipboard's own change decides, and no text is read back.
    QPointer<QMimeData> secret_;
};
