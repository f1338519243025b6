#pragma once

#include "ScriptingService.h"

#include <memory>

// Runs scripts through the osascript program, the script on its standard input: a command
// line is visible to every process on the machine, and the script holds a password.
class OsascriptService : public ScriptingService {
public:
    explicit OsascriptService(QString program = QStringLiteral("/usr/bin/osascript"));

    void run(const QString& script, Ended ended) override;

private:
    QString program_;
    // Watched by the runs: once the service is gone, a run that ends tells nobody.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};
