#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QSettings;

// One text value of the preferences, with a default that is never written and notices to
// observers before each change.
class PreferenceKey {
public:
    // Ends its observation when destroyed.
    class Registration {
    public:
        Registration() = default;
        Registration(Registration&&) noexcept = default;
        Registration& operator=(Registration&&) noexcept = default;
        ~Registration();

    private:
        friend class PreferenceKey;
        struct Observers;
        Registration(std::weak_ptr<Observers> observers, int id);

        std::weak_ptr<Observers> observers_;
        int id_ = 0;
    };

    PreferenceKey(QSettings& settings, QString name, QString defaultText);

    QSettings& settings() const { return settings_; }
    const QString& name() const { return name_; }

    // A stored number reads as its decimal text; a value of any other kind reads as nothing.
    std::optional<QString> read() const;
    // Notifies, stores and waits until the text is on disk. Returns a readable reason on failure.
    QString write(const QString& text);
    // The handler runs on the main thread, before the new value takes effect.
    [[nodiscard]] Registration observe(std::function<void()> handler);

private:
    QSettings& settings_;
    QString name_;
    QString defaultText_;
    std::shared_ptr<Registration::Observers> observers_;
};
