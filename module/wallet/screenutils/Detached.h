#pragma once
// Work a screen starts and does not wait for (a page opened over it, a load
// after it returns): it runs on by itself, and its failure goes to the log
// with what it was.
#include "wallet/context/Unobserved.h"

inline void runDetached(QCoro::Task<void> work, const QString& what)
{
    [[maybe_unused]] QCoro::Task<void> running = logUnobserved(std::move(work), what);
}
