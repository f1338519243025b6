#pragma once

#include <QString>
#include <QTemporaryFile>

// Sends everything written to standard output (file descriptor 1) into a temporary file for
// as long as it lives, so a test can check the lines the code under test printed.
class StandardOutputCapture {
public:
    StandardOutputCapture();
    ~StandardOutputCapture();
    StandardOutputCapture(const StandardOutputCapture&) = delete;
    StandardOutputCapture& operator=(const StandardOutputCapture&) = delete;

    // Every line printed so far, without its line end.
    QStringList lines();

private:
    QTemporaryFile file_;
    int saved_ = -1;
};
