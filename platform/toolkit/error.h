#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

namespace tk {

// Error numbers the program tells apart; the values are those its callers test for.
enum ErrorNumber : int {
    ErrInvalidCall = 5,
    ErrOverflow = 6,
    ErrSubscriptOutOfRange = 9,
    ErrFileNotFound = 53,
    ErrDeviceUnavailable = 68,
    ErrFileAccess = 75,
    ErrPathNotFound = 76,
    ErrReadOnlyProperty = 383,
    ErrPropertyMissing = 438,
    ErrInvalidPicture = 481,
    ErrUnknownWindow = 711,
    ErrDialogCancelled = 32755,
};

// A failure of a toolkit operation. Every failure the program can meet carries a number,
// so that callers can tell a missing property (438) from any other failure.
class Error : public std::runtime_error {
public:
    Error(int number, const QString &description);

    int number() const { return m_number; }
    QString description() const { return QString::fromUtf8(what()); }

private:
    int m_number;
};

// The "skip each failing step" mode: run() executes one step, and if it fails the failure is
// recorded as the last error and the caller goes on with its next step. Used only where a
// procedure is meant to carry on past failures (cell filling, printing, scaling).
class SkipFailingSteps {
public:
    // Runs one step; returns false (and records the error) when it failed.
    bool run(const std::function<void()> &step);

    int lastError() const { return m_lastError; }
    void clear() { m_lastError = 0; }

private:
    int m_lastError = 0;
};

} // namespace tk
