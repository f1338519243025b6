// A start of the application's list on a preferences file and a keyring service label, run as a
// process of its own, so that a test sees what another process finds and can kill one midway.
//   AccountListProbe FILE LABEL read        prints the list once its passwords are read, as
//                                           "id:password" words ("id:(kept back)" when the
//                                           keyring would not give it)
//   AccountListProbe FILE LABEL delete ID   deletes the row with the account ID, prints
//                                           "deleted" once the list is written, and waits, its
//                                           keyring calls held, until it is killed
//   AccountListProbe FILE LABEL add ID      adds an account with the ID and the password
//                                           "pw-ID", prints "added" once it is stored, and ends
//   AccountListProbe FILE LABEL rename ID NEW
//                                           gives the row with the account ID the ID NEW, its
//                                           password left as it is; prints "renamed" and ends
#include "AccountList.h"
#include "AccountListStore.h"
#include "Await.h"
#include "SlowCredentialStore.h"
#include "TestCredentials.h"

#include <QCoreApplication>
#include <QSettings>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 4) {
        std::fputs("usage: AccountListProbe FILE LABEL read | delete ID | add ID | rename ID NEW\n",
                   stderr);
        return 2;
    }
    QSettings settings(arguments[1], QSettings::IniFormat);
    const std::unique_ptr<CredentialStore> keyring = TestCredentials::open(arguments[2]);
    SlowCredentialStore slow(*keyring);
    AccountListStore store(settings);
    AccountList list(store, slow);
    if (!Await::settled(list)) {
        std::fputs("AccountListProbe: the list did not settle\n", stderr);
        return 1;
    }

    if (arguments[3] == QLatin1String("read")) {
        QStringList words;
        for (qsizetype row = 0; row < list.size(); ++row) {
            const AccountRow& shown = list.at(row);
            words << shown.record.account + QLatin1Char(':') +
                         (shown.password == AccountRow::Password::KeptBack
                              ? QStringLiteral("(kept back)")
                              : shown.record.password);
        }
        std::printf("%s\n", qUtf8Printable(words.join(QLatin1Char(' '))));
        return 0;
    }
    if (arguments[3] == QLatin1String("delete") && arguments.size() == 5) {
        const qsizetype row = list.indexOf(arguments[4]);
        if (row < 0) {
            std::fputs("AccountListProbe: no row has the account ID\n", stderr);
            return 1;
        }
        slow.hold();
        QObject receiver;
        list.deleteAccount(list.at(row).key, &receiver, [](const AccountList::Result& result) {
            std::printf("%s\n",
                        result.status == AccountList::Result::Status::Done ? "deleted" : "failed");
            std::fflush(stdout);
        });
        return application.exec();
    }
    const auto answered = [&](const char* done) {
        return [done](const AccountList::Result& result) {
            std::printf("%s\n",
                        result.status == AccountList::Result::Status::Done ? done : "failed");
            std::fflush(stdout);
            QCoreApplication::exit(result.status == AccountList::Result::Status::Done ? 0 : 1);
        };
    };
    QObject receiver;
    if (arguments[3] == QLatin1String("add") && arguments.size() == 5) {
        (void)list.addAccount({arguments[4], arguments[4], QStringLiteral("pw-") + arguments[4]},
                              &receiver, answered("added"));
        return application.exec();
    }
    if (arguments[3] == QLatin1String("rename") && arguments.size() == 6) {
        const qsizetype row = list.indexOf(arguments[4]);
        if (row < 0)
            return 1;
        (void)list.saveAccount(list.at(row).key, row,
                               {list.at(row).record.customName, arguments[5], {}}, &receiver,
                               answered("renamed"));
        return application.exec();
    }
    std::fputs("usage: AccountListProbe FILE LABEL read | delete ID | add ID | rename ID NEW\n",
               stderr);
    return 2;
}
