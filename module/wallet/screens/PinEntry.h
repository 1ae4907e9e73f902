#pragma once
// The digits of a 6-digit password step: a digit is appended only while
// fewer than six are entered, delete removes the last one, and 500 ms after
// the sixth the step reports them. A delete within those 500 ms withdraws the
// report, so the step never hands on fewer than six digits. The wait runs on
// Clock::current(). Main thread only.
#include "os/Timer.h"

#include <QString>
#include <functional>

class PinEntry {
public:
    static constexpr int kLength = 6;
    static constexpr int kReportDelayMs = 500;

    explicit PinEntry(std::function<void(const QString& digits)> onComplete);

    void append(const QString& digit);
    void removeLast();
    const QString& digits() const { return digits_; }
    bool reportPending() const { return report_.isActive(); }

private:
    QString digits_;
    std::function<void(const QString&)> onComplete_;
    Timer report_;
};
