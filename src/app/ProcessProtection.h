#pragma once

// Keeps the passwords that the process holds out of core files and away from debuggers.
namespace ProcessProtection {
// Call first thing in main(), before any password is read.
void apply();
} // namespace ProcessProtection
