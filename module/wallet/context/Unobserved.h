#pragma once
// Work that nobody awaits (a route's start operations, the home's restart
// after a wallet change): its failure is logged with what it was, so that it
// neither vanishes nor reaches a caller that has moved on.
#include "os/Log.h"

#include <QCoroTask>
#include <QString>
#include <exception>

inline QCoro::Task<void> logUnobserved(QCoro::Task<void> work, QString what)
{
    try {
        co_await std::move(work);
    } catch (const std::exception& e) {
        Log::warn(what + QStringLiteral(" failed: ") + QString::fromUtf8(e.what()));
    }
}
