// tolvana-fake-rtmp: nginx with its RTMP module for scripts/run: accepts live
// pushes and serves them back as HLS. Prints both addresses once nginx
// serves, and the address of its notices; stops nginx when it ends.
//
// nginx tells of each push that ends (its end-of-publish notice) here, and
// this program hands the notice on, as sent, to every server that asked for
// them with "POST <notices>/follow" and its own address as the body: the
// meeting server starts after nginx, so nginx cannot be told its address.
#include "NginxRtmpServer.h"
#include "httpfake/HttpServer.h"
#include "world/FakeProgram.h"
#include "world/ProcessTies.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QUuid>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    world::FakeProgram program(
        QStringLiteral("nginx with its RTMP module on loopback, for live pushes played back as HLS"), false);
    if (!program.parse(app))
        return 2;
    world::quitOnTerminationSignals();

    fakehttp::HttpServer notices;
    QNetworkAccessManager network;
    QList<QUrl> followers;
    notices.route("POST", QStringLiteral("/follow"), [&](const fakehttp::Request& request) {
        const QUrl url(QString::fromUtf8(request.body.trimmed()));
        if (!url.isValid() || url.scheme() != QLatin1String("http") || url.host() != QLatin1String("127.0.0.1"))
            return fakehttp::Response::text("a loopback http address, please", 400);
        if (!followers.contains(url))
            followers.append(url);
        return fakehttp::Response::text("ok");
    });
    // Only nginx, which this program gave the key in its notice address, tells of a push that ended.
    const QString key = QUuid::createUuid().toString(QUuid::Id128);
    notices.route("POST", QStringLiteral("/publish-done"), [&](const fakehttp::Request& request) {
        if (request.query.queryItemValue(QStringLiteral("key")) != key)
            return fakehttp::Response::text("not yours to tell", 403);
        for (const QUrl& to : std::as_const(followers)) {
            QNetworkRequest out(to);
            out.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
            QNetworkReply* reply = network.post(out, request.body);
            QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        }
        return fakehttp::Response::text("ok");
    });
    if (!notices.listen())
        return world::FakeProgram::fail(QStringLiteral("no port for the notices"));

    rtmpserver::NginxRtmpServer server;
    server.setPublishDoneUrl(notices.baseUrl() + QStringLiteral("/publish-done?key=") + key);
    QString why;
    if (!server.start(&why))
        return world::FakeProgram::fail(why);
    world::FakeProgram::announce(
        QStringLiteral("RTMP at rtmp://127.0.0.1:%1/live\nHLS at http://127.0.0.1:%2/hls\nNotices at %3")
            .arg(server.rtmpPort())
            .arg(server.httpPort())
            .arg(notices.baseUrl()));
    return app.exec();
}
