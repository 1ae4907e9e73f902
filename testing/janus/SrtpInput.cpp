#include "SrtpInput.h"

#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QUdpSocket>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace janusserver {
namespace {

// An AES-128 key and its 14-byte salt, as the forward's encryption takes them.
constexpr int kSrtpKeyAndSalt = 30;

// A UDP port free on loopback now, with the one after it free too: ffmpeg
// reads RTP on the port and its control packets on the next one, and fails
// when either is taken. 0 when no such pair is found.
quint16 freeUdpPortPair()
{
    for (int attempt = 0; attempt < 64; ++attempt) {
        QUdpSocket rtp;
        QUdpSocket rtcp;
        if (!rtp.bind(QHostAddress::LocalHost, 0))
            return 0;
        const quint16 port = rtp.localPort();
        if (port < 65535 && rtcp.bind(QHostAddress::LocalHost, quint16(port + 1)))
            return port;
    }
    return 0;
}

void say(QString* why, const QString& text)
{
    if (why)
        *why = text;
}

} // namespace

QStringList SrtpInput::arguments() const
{
    // Bound to loopback only; what comes there unsigned by the forward's key is dropped.
    return { QStringLiteral("-protocol_whitelist"), QStringLiteral("file,udp,rtp"), QStringLiteral("-localaddr"),
        QStringLiteral("127.0.0.1"), QStringLiteral("-i"), sdpPath };
}

std::optional<SrtpInput> makeSrtpInput(
    const QTemporaryDir& dir, const QString& name, const QString& media, QString* why)
{
    SrtpInput input;
    input.port = freeUdpPortPair();
    if (!input.port || !dir.isValid()) {
        say(why, QStringLiteral("no port or folder for the forward"));
        return std::nullopt;
    }
    QByteArray key(kSrtpKeyAndSalt, '\0');
    for (char& c : key)
        c = char(QRandomGenerator::system()->bounded(256));
    input.crypto = QString::fromLatin1(key.toBase64());
    input.sdpPath = dir.filePath(name + QStringLiteral(".sdp"));
    QFile file(input.sdpPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write((QStringLiteral("v=0\r\no=- 0 0 IN IP4 127.0.0.1\r\ns=room\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n")
               + QString(media).replace(QStringLiteral("{port}"), QString::number(input.port))
               + QStringLiteral("a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:%1\r\n").arg(input.crypto))
                   .toUtf8())
            < 0) {
        say(why, QStringLiteral("cannot write ") + input.sdpPath);
        return std::nullopt;
    }
    return input;
}

std::unique_ptr<QProcess> startFfmpeg(const QStringList& arguments, bool readsOutput, QString* why)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        say(why, QStringLiteral("ffmpeg is not installed"));
        return nullptr;
    }
    auto process = std::make_unique<QProcess>();
    process->setProgram(ffmpeg);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!readsOutput)
        process->setStandardOutputFile(QProcess::nullDevice());
    // It ends with this process, however it ends.
    const pid_t self = ::getpid();
    process->setChildProcessModifier([self] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != self)
            ::_exit(1);
    });
    process->start();
    if (!process->waitForStarted(5000)) {
        say(why, QStringLiteral("ffmpeg did not start: ") + process->errorString());
        return nullptr;
    }
    return process;
}

} // namespace janusserver
