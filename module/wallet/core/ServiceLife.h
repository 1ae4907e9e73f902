#pragma once
// The life of an engine service as its own coroutines see it. The engine
// deletes its services when the wallet closes or the user logs out, while a
// node or the database may still owe them an answer; a coroutine resumed after
// that must not touch its service again. So a service keeps a ServiceLife
// member; each of its member coroutines takes a watch at its start (when the
// service surely lives) and calls check() after every co_await, outside any
// try block that would swallow the error. check() throws WalletCoreError once
// the service is gone, which ends the coroutine and, in turn, the callers'.
#include "wallet/core/WalletCoreError.h"

#include <memory>

class ServiceLife {
public:
    class Watch {
    public:
        void check() const
        {
            if (life_.expired())
                throw WalletCoreError(QStringLiteral("the wallet was closed while this ran"));
        }
        // For a coroutine that ends quietly instead: whether the service still lives.
        explicit operator bool() const { return !life_.expired(); }

    private:
        friend class ServiceLife;
        explicit Watch(std::weak_ptr<const char> life)
            : life_(std::move(life))
        {
        }
        std::weak_ptr<const char> life_;
    };

    ServiceLife() = default;
    // A copy of a service is another service with a life of its own.
    ServiceLife(const ServiceLife&)
        : ServiceLife()
    {
    }
    ServiceLife& operator=(const ServiceLife&) { return *this; }

    Watch watch() const { return Watch(life_); }

private:
    std::shared_ptr<const char> life_ = std::make_shared<const char>('\0');
};
