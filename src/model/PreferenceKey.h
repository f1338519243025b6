#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QSettings;

// One text value of the preferences, with a default that is never written, and notices to
// observers before each change.
class PreferenceKey {
public:
    // Ends its observation when destroyed.
    class Registration {
    public:
        Registration() = default;
        Registration(Registration&&) noexcept = default;
        Registration& operator=(Registration&&) noexcept;
        ~Registration();

    private:
        friend class PreferenceKey;
        struct Observers;
        Registration(std::weak_ptr<Observers> observers, int id);
        void end();

        std::weak_ptr<Observers> observers_;
        int id_ = 0;
    };

    PreferenceKey(QSettings& settings, QString name, QString defaultText);

    // A stored number reads as its decimal text; a value of any other kind reads as nothing.
    std::optional<QString> read() const;
    // Tells every observer that the value is about to change. Off the main thread the notices
    // are queued to it.
    void notifyObservers();
    // Stores the text and waits until the platform keeps it for good; observers must have been
    // told first. Returns a readable reason on failure, and then the stored value is unchanged.
    QString write(const QString& text);
    [[nodiscard]] Registration observe(std::function<void()> handler);

private:
    QSettings& settings_;
    QString name_;
    QString defaultText_;
    std::shared_ptr<Registration::Observers> observers_;
};
