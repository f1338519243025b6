// Writes one account list into the preferences file given, as the application saves it, between
// two lines appended to the log that VESSORAN_SYNC_LOG names: "write begins" and "write returns".
// The preloaded FileSyncRecorder writes its records into the same log.
#include "AccountListStore.h"

#include <QFile>
#include <QSettings>

#include <cstdio>

namespace {

void mark(const QByteArray& line) {
    QFile log(qEnvironmentVariable("VESSORAN_SYNC_LOG"));
    if (log.open(QIODevice::Append))
        log.write(line + '\n');
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2)
        return 2;
    QSettings settings(QFile::decodeName(argv[1]), QSettings::IniFormat);
    AccountListStore store(settings);
    mark("write begins");
    const std::optional<WriteFailure> failure =
        store.write({{QStringLiteral("Home"), QStringLiteral("me@example.com"), {}}});
    mark("write returns");
    if (failure) {
        std::fprintf(stderr, "The list was not saved (failure %d) in %s\n", int(failure->kind),
                     qPrintable(failure->path));
        return 1;
    }
    return 0;
}
