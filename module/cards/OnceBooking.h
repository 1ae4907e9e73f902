#pragma once
// Books a money request that carries no request id at most once. When its
// reply is lost (a time-out, a dropped connection, an error status) the
// server may have booked it all the same, and sending it again could book it
// twice. So the account is read just before the request goes out and again
// after a lost reply: when it moved, the request was booked; when it stayed,
// the request may be sent again. When the second read fails too, nothing is
// known and the next attempt first reads the account again, against the
// figures read before the lost request, and sends only when they stayed.
// One per page; runs on the main thread.
#include "finance/FinanceCalls.h"

#include <QJsonValue>
#include <memory>

class QWidget;
#include <optional>

namespace cards {

class OnceBooking {
public:
    // What a page reads to see whether a request moved the account (the
    // balances by default); nullopt when it cannot be read.
    using Probe = std::function<QCoro::Task<std::optional<QJsonValue>>(shell::EngineRef)>;

    enum class Fate {
        Booked, // the server said so, or the account moved after a lost reply
        Refused, // the server answered with a code other than 200
        Failed, // the reply was lost and the account did not move: may be sent again
        Unknown, // the reply was lost and the account could not be read: nothing sent until it can
        NotSent, // the account could not be read first, so nothing was sent
    };
    struct Outcome {
        Fate fate = Fate::NotSent;
        shellapi::ApiReply reply; // the request's reply, when one was sent
        bool earlier = false; // Booked: it was the earlier request whose reply was lost
    };

    explicit OnceBooking(Probe probe = balances);

    QCoro::Task<Outcome> book(shell::EngineRef engine, finance::FinanceOperation send);
    // Whether an earlier request's fate is still unknown.
    bool unsettled() const { return unsettled_->has_value(); }

    // What a page shows for a Failed, Unknown or NotSent outcome, or for an
    // earlier request found booked (this one was not sent: the person looks
    // again before confirming it); `failed` is the page's own text for a
    // request that failed and may be sent again.
    static QString untoldText(const QWidget* context, const Outcome& outcome, const QString& failed);

    // The balance members of the user record ("…_amount", "…_balance").
    static QCoro::Task<std::optional<QJsonValue>> balances(shell::EngineRef engine);
    // Whether the account moved between two reads; nullopt when either failed.
    static std::optional<bool> moved(const std::optional<QJsonValue>& before, const std::optional<QJsonValue>& after);

private:
    Probe probe_;
    // The account before a request whose fate is unknown; shared with a running book().
    std::shared_ptr<std::optional<QJsonValue>> unsettled_;
};

} // namespace cards
