#include "PreferenceKey.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QThread>
#include <fcntl.h>
#include <unistd.h>

struct PreferenceKey::Registration::Observers {
    std::map<int, std::function<void()>> handlers;
    int lastId = 0;
};

namespace {

bool syncToDisk(const QString& path) {
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    const bool synced = ::fsync(file) == 0;
    ::close(file);
    // The file was replaced by a rename: the folder's entry must reach the disk too.
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    const bool folderSynced = ::fsync(folder) == 0;
    ::close(folder);
    return synced && folderSynced;
}

} // namespace

PreferenceKey::Registration::Registration(std::weak_ptr<Observers> observers, int id)
    : observers_(std::move(observers))
    , id_(id) {}

PreferenceKey::Registration::~Registration() {
    if (const auto observers = observers_.lock())
        observers->handlers.erase(id_);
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
        return value.toString();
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

QString PreferenceKey::write(const QString& text) {
    // Copy first: a handler may end its own registration.
    const auto handlers = observers_->handlers;
    for (const auto& [id, handler] : handlers) {
        if (QThread::currentThread() == qApp->thread())
            handler();
        else
            QMetaObject::invokeMethod(qApp, handler, Qt::QueuedConnection);
    }
    settings_.setValue(name_, text);
    settings_.sync();
    if (settings_.status() != QSettings::NoError)
        return QCoreApplication::translate("PreferenceKey",
                                           "The preferences file %1 could not be written.")
            .arg(settings_.fileName());
    if (!syncToDisk(settings_.fileName()))
        return QCoreApplication::translate("PreferenceKey",
                                           "The preferences file %1 could not be saved to disk.")
            .arg(settings_.fileName());
    return {};
}

PreferenceKey::Registration PreferenceKey::observe(std::function<void()> handler) {
    const int id = ++observers_->lastId;
    observers_->handlers.emplace(id, std::move(handler));
    return Registration(observers_, id);
}
