#include "RemovalRecord.h"

#include "FileSync.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using nlohmann::json;

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// Reads the record's bytes from an offset on, a block at a time.
class Scanner {
public:
    Scanner(int descriptor, qint64 offset)
        : descriptor_(descriptor)
        , offset_(offset) {}

    qint64 offset() const { return offset_; }

    // The next byte that is not JSON white space, left in place; -1 at the end or on an error.
    int peekPastSpace() {
        for (;;) {
            const int next = peek();
            if (next != ' ' && next != '\t' && next != '\n' && next != '\r')
                return next;
            ++offset_;
        }
    }

    void skip() { ++offset_; }

    // A JSON string from here, decoded; none where the text is no JSON string.
    std::optional<std::string> string() {
        if (peek() != '"')
            return std::nullopt;
        std::string token(1, '"');
        ++offset_;
        for (bool escaped = false;;) {
            const int next = peek();
            if (next < 0)
                return std::nullopt;
            ++offset_;
            token.push_back(char(next));
            if (!escaped && next == '"')
                break;
            escaped = !escaped && next == '\\';
        }
        // The library checks the escapes and the UTF-8.
        const json value = json::parse(token, nullptr, false);
        if (!value.is_string())
            return std::nullopt;
        return value.get<std::string>();
    }

private:
    int peek() {
        if (offset_ < start_ || offset_ >= start_ + length_) {
            const ssize_t read = ::pread(descriptor_, block_, sizeof block_, offset_);
            if (read <= 0)
                return -1;
            start_ = offset_;
            length_ = read;
        }
        return static_cast<unsigned char>(block_[offset_ - start_]);
    }

    int descriptor_;
    qint64 offset_;
    qint64 start_ = 0;
    qint64 length_ = 0;
    char block_[65536];
};

// Collects the strings that stand directly in the top-level array of a record that can't be read
// as a whole, up to the point where it stops making sense.
class Salvage final : public nlohmann::json_sax<json> {
public:
    explicit Salvage(std::function<void(const std::string&)> found)
        : found_(std::move(found)) {}

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool string(string_t& text) override {
        if (depth_ == 1 && array_)
            found_(text);
        return true;
    }
    bool start_object(std::size_t) override {
        ++depth_;
        return true;
    }
    bool start_array(std::size_t) override {
        array_ = array_ || depth_ == 0;
        ++depth_;
        return true;
    }
    bool end_object() override {
        --depth_;
        return true;
    }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool key(string_t&) override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    std::function<void(const std::string&)> found_;
    int depth_ = 0;
    bool array_ = false;
};

// Writes a file beside the record and renames it over the record's place, which replaces
// whatever entry stands there (a link included) instead of writing through it.
class Replacement {
public:
    explicit Replacement(const QString& path)
        : path_(path)
        , temporary_(path + QStringLiteral(".new")) {
        ::unlink(encoded(temporary_).constData());
        descriptor_ = ::open(encoded(temporary_).constData(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        ok_ = descriptor_ >= 0;
    }
    ~Replacement() {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        if (!committed_)
            ::unlink(encoded(temporary_).constData());
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    void write(const std::string& bytes) {
        for (std::size_t written = 0; ok_ && written < bytes.size();) {
            const ssize_t wrote =
                ::write(descriptor_, bytes.data() + written, bytes.size() - written);
            if (wrote < 0 && errno == EINTR)
                continue;
            ok_ = wrote > 0;
            written += std::size_t(std::max<ssize_t>(wrote, 0));
        }
    }

    bool commit() {
        ok_ = ok_ && FileSync::file(temporary_) && ::close(descriptor_) == 0;
        descriptor_ = -1;
        ok_ = ok_ && ::rename(encoded(temporary_).constData(), encoded(path_).constData()) == 0;
        committed_ = ok_;
        return ok_ && FileSync::folderOf(path_);
    }

private:
    QString path_;
    QString temporary_;
    int descriptor_ = -1;
    bool ok_ = false;
    bool committed_ = false;
};

std::string jsonString(const std::string& id) {
    return json(id).dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace

RemovalRecord::RemovalRecord(QString path)
    : path_(std::move(path))
    , progressPath_(QFileInfo(path_).absoluteDir().filePath(QFileInfo(path_).completeBaseName() +
                                                            QStringLiteral(".progress"))) {}

RemovalRecord::~RemovalRecord() {
    close();
}

void RemovalRecord::close() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
}

std::optional<WriteFailure> RemovalRecord::failure() const {
    return WriteFailure{WriteFailure::Kind::RemovalsNotWritten, {}, {}, path_};
}

RemovalRecord::Opened RemovalRecord::open() {
    struct stat status {};
    if (::lstat(encoded(path_).constData(), &status) != 0) {
        // A progress note without its record is left from a record that went.
        ::unlink(encoded(progressPath_).constData());
        return {};
    }
    // Never through a link: a link, a folder or a device is not a record.
    int descriptor = -1;
    if (S_ISREG(status.st_mode)) {
        descriptor = ::open(encoded(path_).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (descriptor >= 0 && read(descriptor)) {
            descriptor_ = descriptor;
            return {};
        }
        // One that can be read but not written is moved aside all the same, its IDs kept.
        if (descriptor < 0)
            descriptor = ::open(encoded(path_).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    }
    Opened opened;
    opened.keptAside = keepAside(descriptor, opened.failure);
    if (descriptor >= 0)
        ::close(descriptor);
    return opened;
}

bool RemovalRecord::read(int descriptor) {
    qint64 noted = -1;
    QFile note(progressPath_);
    if (note.open(QIODevice::ReadOnly))
        noted = note.readAll().trimmed().toLongLong();
    bool notedIsAnEnd = false;

    // The record as it is written: white space anywhere, "[", IDs between commas, "]".
    Scanner scanner(descriptor, 0);
    if (scanner.peekPastSpace() != '[')
        return false;
    scanner.skip();
    const qint64 start = scanner.offset();
    lastEnd_ = start;
    notedIsAnEnd = noted == start;
    hasEntries_ = false;
    for (bool expectEntry = true;;) {
        const int next = scanner.peekPastSpace();
        if (next == ']' && (!expectEntry || !hasEntries_)) {
            bracket_ = scanner.offset();
            scanner.skip();
            if (scanner.peekPastSpace() != -1)
                return false;
            break;
        }
        if (!expectEntry && next == ',') {
            scanner.skip();
            expectEntry = true;
            continue;
        }
        if (!expectEntry || !scanner.string())
            return false;
        lastEnd_ = scanner.offset();
        notedIsAnEnd = notedIsAnEnd || noted == lastEnd_;
        hasEntries_ = true;
        expectEntry = false;
    }
    // A note that is not at an entry's end is not this record's: start again from the first.
    progress_ = notedProgress_ = notedIsAnEnd ? noted : start;
    return true;
}

QString RemovalRecord::keepAside(int descriptor, std::optional<WriteFailure>& failure) {
    const QFileInfo record(path_);
    const QString stem =
        record.completeBaseName() + QStringLiteral("-unreadable-") +
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString aside = record.absoluteDir().filePath(stem + QStringLiteral(".json"));
    for (int other = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++other)
        aside = record.absoluteDir().filePath(stem + QStringLiteral("-%1.json").arg(other));

    // Its readable IDs first, in a record of their own: the original moves aside only once they
    // are safe.
    std::string entries;
    bool salvaged = false;
    if (descriptor >= 0) {
        if (std::FILE* file = ::fdopen(::dup(descriptor), "rb")) {
            Salvage salvage([&](const std::string& id) {
                entries += (entries.empty() ? "" : ",") + jsonString(id);
            });
            json::sax_parse(file, &salvage);
            std::fclose(file);
            salvaged = !entries.empty();
        }
    }
    if (::rename(encoded(path_).constData(), encoded(aside).constData()) != 0 ||
        !FileSync::folderOf(path_)) {
        failure = this->failure();
        return {};
    }
    ::unlink(encoded(progressPath_).constData());
    if (salvaged)
        failure = create(entries);
    return aside;
}

std::optional<WriteFailure> RemovalRecord::create(const std::string& entries) {
    close();
    // Progress noted for a record that went is not this one's.
    ::unlink(encoded(progressPath_).constData());
    // The first change of a new user's list may come before its preferences' folder exists.
    if (!QDir().mkpath(QFileInfo(path_).absolutePath()))
        return failure();
    Replacement replacement(path_);
    replacement.write("[" + entries + "]");
    if (!replacement.commit())
        return failure();
    const int descriptor = ::open(encoded(path_).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0 || !read(descriptor)) {
        if (descriptor >= 0)
            ::close(descriptor);
        return failure();
    }
    descriptor_ = descriptor;
    return std::nullopt;
}

void RemovalRecord::follow() {
    struct stat there {};
    struct stat held {};
    const bool present = ::lstat(encoded(path_).constData(), &there) == 0;
    if (descriptor_ >= 0 && ::fstat(descriptor_, &held) == 0 && present &&
        there.st_dev == held.st_dev && there.st_ino == held.st_ino)
        return;
    if (descriptor_ < 0 && !present)
        return;
    close();
    if (!present)
        return;
    const int descriptor = S_ISREG(there.st_mode)
                               ? ::open(encoded(path_).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC)
                               : -1;
    if (descriptor >= 0 && read(descriptor)) {
        descriptor_ = descriptor;
        return;
    }
    // Never written over: moved aside, its readable IDs kept, as at the start.
    std::optional<WriteFailure> failure;
    (void)keepAside(descriptor, failure);
    if (descriptor >= 0)
        ::close(descriptor);
}

std::optional<WriteFailure> RemovalRecord::append(const QStringList& ids) {
    if (ids.isEmpty())
        return std::nullopt;
    follow();
    std::string entries;
    for (const QString& id : ids)
        entries += (entries.empty() ? "" : ",") + jsonString(id.toStdString());
    if (descriptor_ < 0)
        return create(entries);
    // In place of the closing bracket, in one write: a process that ends midway has written all
    // of it or none, and a record torn by a power cut keeps its readable IDs (open()).
    const std::string tail = (hasEntries_ ? "," : "") + entries + "]";
    qint64 written = 0;
    while (written < qint64(tail.size())) {
        const ssize_t wrote = ::pwrite(descriptor_, tail.data() + written,
                                       tail.size() - std::size_t(written), bracket_ + written);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return failure();
        written += wrote;
    }
    const qint64 end = bracket_ + written;
    if (::ftruncate(descriptor_, end) != 0 || !FileSync::file(path_))
        return failure();
    bracket_ = end - 1;
    lastEnd_ = bracket_;
    hasEntries_ = true;
    return std::nullopt;
}

QList<RemovalRecord::Entry> RemovalRecord::next(qsizetype count) {
    follow();
    QList<Entry> entries;
    if (isEmpty())
        return entries;
    Scanner scanner(descriptor_, progress_);
    while (entries.size() < count && scanner.offset() < lastEnd_) {
        if (scanner.peekPastSpace() == ',')
            scanner.skip();
        scanner.peekPastSpace();
        const std::optional<std::string> id = scanner.string();
        // Changed under it by someone else: nothing more can be taken from it.
        if (!id)
            break;
        entries.append({QString::fromStdString(*id), scanner.offset()});
    }
    return entries;
}

void RemovalRecord::done(qint64 end) {
    progress_ = std::max(progress_, end);
}

std::optional<WriteFailure> RemovalRecord::noteProgress() {
    if (descriptor_ < 0)
        return std::nullopt;
    if (isEmpty()) {
        close();
        if (::unlink(encoded(path_).constData()) != 0 && errno != ENOENT)
            return failure();
        ::unlink(encoded(progressPath_).constData());
        if (!FileSync::folderOf(path_))
            return failure();
        return std::nullopt;
    }
    if (progress_ == notedProgress_)
        return std::nullopt;
    Replacement note(progressPath_);
    note.write(std::to_string(progress_));
    if (!note.commit())
        return failure();
    notedProgress_ = progress_;
    return std::nullopt;
}
