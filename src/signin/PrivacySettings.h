#pragma once

#include "SignInAlert.h"

#include <QOperatingSystemVersion>
#include <QUrl>

// Where macOS lets the user grant the application what signing in needs.
namespace PrivacySettings {

// The address that opens the pane of the permission an alert names (Accessibility or
// Automation) on that system: System Settings of macOS 13 and later under its own addresses,
// System Preferences of macOS 12 and earlier under the older ones.
QUrl pane(SignInAlert alert,
          const QOperatingSystemVersion& system = QOperatingSystemVersion::current());

} // namespace PrivacySettings
