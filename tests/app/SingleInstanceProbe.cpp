// A stand-in for the application around SingleInstance: claims the instance of the application ID
// on its command line, prints "primary", "secondary" or "not responding", then one "activated" per
// request until its standard input closes. A line on its input makes it step down, as the
// application does when it quits, and print "quitting". A secondary ends at once; one that found
// the instance not responding stays until its input closes, as the application stays while its
// alert is up, and then ends with 1.
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

static void say(const char* line) {
    std::puts(line);
    std::fflush(stdout);
}

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: SingleInstanceProbe <application ID>\n", stderr);
        return 2;
    }
    const std::unique_ptr<SingleInstance> instance = SingleInstance::forPlatform();
    int exitCode = 0;
    QObject::connect(instance.get(), &SingleInstance::claimed, [&](SingleInstance::Claim claim) {
        switch (claim) {
        case SingleInstance::Claim::Primary:
            say("primary");
            break;
        case SingleInstance::Claim::Secondary:
            say("secondary");
            QCoreApplication::exit(0);
            break;
        case SingleInstance::Claim::NotResponding:
            say("not responding");
            exitCode = 1;
            break;
        }
    });
    QObject::connect(instance.get(), &SingleInstance::activationRequested,
                     [] { say("activated"); });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::exit(exitCode);
        } else {
            instance->stepDown();
            say("quitting");
        }
    });
    instance->claim(QString::fromLocal8Bit(argv[1]));
    return application.exec();
}
