#include "PinEntry.h"

PinEntry::PinEntry(std::function<void(const QString& digits)> onComplete)
    : onComplete_(std::move(onComplete))
{
    report_.setCallback([this] {
        if (digits_.size() == kLength && onComplete_)
            onComplete_(digits_);
    });
}

void PinEntry::append(const QString& digit)
{
    if (digits_.size() >= kLength || digit.size() != 1 || !digit.at(0).isDigit())
        return;
    digits_ += digit;
    if (digits_.size() == kLength)
        report_.start(kReportDelayMs, false);
}

void PinEntry::removeLast()
{
    if (digits_.isEmpty())
        return;
    digits_.chop(1);
    report_.stop();
}
