#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

// Copies to the system clipboard for the account list. A password is marked as a secret for
// clipboard managers and taken off the clipboard again after a while (and when this object goes)
// unless something else has been copied meanwhile.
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

private:
    // Clears the clipboard if it still holds the secret.
    void clearSecret();

    QTimer clearTimer_;
    QString secret_;
};
