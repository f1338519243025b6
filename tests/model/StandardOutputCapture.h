#pragma once

#include <QByteArray>
#include <QStringList>

// Sends everything written to standard output (file descriptor 1) into a pipe for as long as it
// lives, so a test can check the lines the code under test printed. A pipe, not a file, keeps
// taking the output while a test lets no file grow (FullDisk). QtTest reports there too: when
// the test has failed, the capture passes everything on as it ends, the failure's message with
// it.
class StandardOutputCapture {
public:
    StandardOutputCapture();
    ~StandardOutputCapture();
    StandardOutputCapture(const StandardOutputCapture&) = delete;
    StandardOutputCapture& operator=(const StandardOutputCapture&) = delete;

    // Every line printed so far, without its line end.
    QStringList lines();

private:
    // Takes in what was printed since the last call.
    void collect();

    int saved_ = -1;
    int readEnd_ = -1;
    QByteArray printed_;
};
