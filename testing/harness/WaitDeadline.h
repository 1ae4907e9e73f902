#pragma once
// A bound over every testsupport::runUntil of the program (a journey's whole
// time): a wait ends there as at its own timeout. None by default.
#include <QDeadlineTimer>
#include <optional>

namespace testsupport {

void setWaitDeadline(std::optional<QDeadlineTimer> deadline);
// Whether the waits' deadline is set and has passed.
bool waitDeadlinePassed();

} // namespace testsupport
