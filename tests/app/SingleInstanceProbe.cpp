// A stand-in for the application around SingleInstance: claims the instance of the application ID
// on its command line, prints "primary", "secondary" or "not responding", then one "activated" per
// request until its standard input closes. A line on its input makes it step down, as the
// application does when it quits, and print "quitting".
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
    SingleInstance instance;
    switch (instance.claim(QString::fromLocal8Bit(argv[1]))) {
    case SingleInstance::Claim::Primary:
        say("primary");
        break;
    case SingleInstance::Claim::Secondary:
        say("secondary");
        return 0;
    case SingleInstance::Claim::NotResponding:
        say("not responding");
        return 1;
    }
    QObject::connect(&instance, &SingleInstance::activationRequested, [] { say("activated"); });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            application.quit();
        } else {
            instance.stepDown();
            say("quitting");
        }
    });
    return application.exec();
}
