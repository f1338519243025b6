#include "PreferenceKey.h"

#include "PreferencesSync.h"

#include <QCoreApplication>
#include <QSettings>
#include <QThread>

#include <vector>

struct PreferenceKey::Registration::Observers {
    std::map<int, std::function<void()>> handlers;
    int lastId = 0;

    void notify(int id) {
        // The handler may have ended since the notice was sent.
        if (const auto handler = handlers.find(id); handler != handlers.end())
            handler->second();
    }
};

namespace {

bool onMainThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return !application || QThread::currentThread() == application->thread();
}

} // namespace

PreferenceKey::Registration::Registration(std::weak_ptr<Observers> observers, int id)
    : observers_(std::move(observers))
    , id_(id) {}

PreferenceKey::Registration& PreferenceKey::Registration::operator=(Registration&& other) noexcept {
    if (this != &other) {
        end();
        observers_ = std::move(other.observers_);
        id_ = other.id_;
    }
    return *this;
}

PreferenceKey::Registration::~Registration() {
    end();
}

void PreferenceKey::Registration::end() {
    if (const auto observers = observers_.lock())
        observers->handlers.erase(id_);
    observers_.reset();
}

PreferenceKey::PreferenceKey(QSettings& settings, QString name, QString defaultText)
    : settings_(settings)
    , name_(std::move(name))
    , defaultText_(std::move(defaultText))
    , observers_(std::make_shared<Registration::Observers>()) {}

std::optional<QString> PreferenceKey::read() const {
    const QVariant value = settings_.value(name_, defaultText_);
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toString();
    default:
        return std::nullopt;
    }
}

void PreferenceKey::notifyObservers() {
    // By id, at the time of each call: a handler may end its own or another registration.
    std::vector<int> ids;
    for (const auto& [id, handler] : observers_->handlers)
        ids.push_back(id);
    const bool direct = onMainThread();
    for (const int id : ids) {
        if (direct) {
            observers_->notify(id);
        } else {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [observers = std::weak_ptr(observers_), id] {
                    if (const auto alive = observers.lock())
                        alive->notify(id);
                },
                Qt::QueuedConnection);
        }
    }
}

QString PreferenceKey::write(const QString& text) {
    const QVariant previous = settings_.value(name_);
    settings_.setValue(name_, text);
    QString reason = PreferencesSync::save(settings_);
    // What could not be saved must not seem saved to later reads in this process.
    if (!reason.isEmpty()) {
        if (previous.isValid())
            settings_.setValue(name_, previous);
        else
            settings_.remove(name_);
    }
    return reason;
}

PreferenceKey::Registration PreferenceKey::observe(std::function<void()> handler) {
    const int id = ++observers_->lastId;
    observers_->handlers.emplace(id, std::move(handler));
    return Registration(observers_, id);
}
