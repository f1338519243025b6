#pragma once

// Who the application is, to Qt: it names the preferences (Dorvath/Vessoran.conf on Linux, the
// dev.dorvath.Vessoran domain on macOS) and matches the window to its menu entry.
namespace ApplicationIdentity {
// Call once, right after the application object is made.
void apply();
} // namespace ApplicationIdentity
