#pragma once
// The host side of a module engine for tests: scripted answers per channel and
// method, a record of every call the module made (with the virtual time it
// arrived), and calls into the module's handlers.
#include "veneer/Engine.h"
#include "veneer/MethodChannel.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace shelltest {

struct HostCall {
    QString channel;
    QString method;
    QVariant arguments;
    qint64 atMs;
};

class FakeHost {
public:
    using Answer = std::function<void(const QVariant& arguments, veneer::MethodReply reply)>;

    explicit FakeHost(veneer::Engine& engine);

    // Serves a method on a channel; methods not served are answered not-implemented.
    void serve(const QString& channel, const QString& method, Answer answer);
    void serveValue(const QString& channel, const QString& method, const QVariant& value);
    // Serves the channel's preference methods from an in-memory store.
    void servePreferences(const QString& channel, QVariantMap* store);

    QList<HostCall> calls(const QString& channel = {}) const;
    QStringList methods(const QString& channel = {}) const;

    // Calls the module's handler and runs the event loop until it answers.
    std::optional<veneer::MethodResponse> call(
        const QString& channel, const QString& method, const QVariant& arguments = {});

private:
    void install(const QString& channel);

    veneer::Engine& engine_;
    QMap<QString, QMap<QString, Answer>> answers_;
    std::shared_ptr<QList<HostCall>> calls_ = std::make_shared<QList<HostCall>>();
};

} // namespace shelltest
