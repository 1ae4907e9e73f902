#pragma once
// What the loopback servers started by tests and the local world share: a
// free port, whether a port accepts, one blocking HTTP request, and ending a
// server process.
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

class QProcess;

namespace loopback {

// A port free on 127.0.0.1 right now (0 when none).
quint16 freePort();
// Whether 127.0.0.1:port accepts a connection within a moment.
bool accepts(quint16 port);
// POSTs a JSON body and waits for the whole answer; its body (unchunked), or
// nullopt with why.
std::optional<QByteArray> post(const QUrl& url, const QByteArray& body, int timeoutMs, QString* why = nullptr);
// Asks the process to end (SIGTERM), then kills it after waitMs; returns when it has ended.
void stop(QProcess& process, int waitMs = 3000);

} // namespace loopback
