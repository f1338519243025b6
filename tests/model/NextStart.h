#pragma once

#include <QString>

// What another process of the application finds, run through AccountListProbe.
namespace NextStart {

// The list with its passwords as the probe prints it: "a:secret a b:secret b".
QString reads(const QString& settingsFile, const QString& serviceLabel);
// Deletes the account in another process, which is killed once the list is written and before
// the account's password leaves the keyring. False when it could not get so far.
bool killedAfterDeleting(const QString& settingsFile, const QString& serviceLabel,
                         const QString& account);

// Makes a change in another process under a debugger, which stops the process at the function
// (when it is called, or when it returns) and kills it there, as a crash would. The change is
// AccountListProbe's: {"add", ID}, {"rename", ID, NEW}, {"delete", ID}. False when the process
// ended without getting so far.
enum class At { Call, Return };
bool killedAt(const QString& settingsFile, const QString& serviceLabel, const QStringList& change,
              const QString& function, At at);
// Reads the list in another process under a debugger, which stops it at the function when it is
// called with the text as its fifth argument and runs the shell command there; what the process
// read, as reads() gives it.
QString readsWithCommandAt(const QString& settingsFile, const QString& serviceLabel,
                           const QString& function, const QString& fifthArgument,
                           const QString& command);

} // namespace NextStart
