#pragma once
// Work that nobody awaits (a route's start operations, the home's restart
// after a wallet change): its failure is logged with what it was, so that it
// neither vanishes nor reaches a caller that has moved on. `keepAlive` (the
// handler doing the work) lives until the work ends, even if its page went.
#include "os/Log.h"

#include <QCoroTask>
#include <QString>
#include <exception>
#include <memory>

inline QCoro::Task<void> logUnobserved(QCoro::Task<void> work, QString what, std::shared_ptr<void> keepAlive = {})
{
    try {
        co_await std::move(work);
    } catch (const std::exception& e) {
        Log::warn(what + QStringLiteral(" failed: ") + QString::fromUtf8(e.what()));
    }
    keepAlive.reset(); // held to here
}
