#include "PrivacySettings.h"

QUrl PrivacySettings::pane(SignInAlert alert, const QOperatingSystemVersion& system) {
    const QString anchor = alert == SignInAlert::Accessibility
                               ? QStringLiteral("Privacy_Accessibility")
                               : QStringLiteral("Privacy_Automation");
    // macOS 13 made System Preferences into System Settings, its Security & Privacy pane into
    // the Privacy & Security extension; the old address may open nothing there.
    const bool systemPreferences = system.type() == QOperatingSystemVersion::MacOS &&
                                   system < QOperatingSystemVersion::MacOSVentura;
    const QString pane = systemPreferences
                             ? QStringLiteral("com.apple.preference.security")
                             : QStringLiteral("com.apple.settings.PrivacySecurity.extension");
    return QUrl(QStringLiteral("x-apple.systempreferences:%1?%2").arg(pane, anchor));
}
