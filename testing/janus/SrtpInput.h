#pragma once
// What the room's pushes share with ffmpeg: where ffmpeg reads one RTP stream
// of the media server's forward (a loopback port, with the one after it for
// its control packets, and a session file naming the stream's format and a
// key made for this forward alone, so that ffmpeg takes packets signed by the
// forward and from nobody else who can reach the port; the key stays in the
// caller's folder, only ours), and an ffmpeg that ends with this process.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace janusserver {

struct SrtpInput {
    quint16 port = 0;
    QString crypto; // the key and salt, base64, as the forward takes them
    QString sdpPath;
    // ffmpeg's arguments that read it: loopback only, nothing but the file and RTP.
    QStringList arguments() const;
};

// `media` is the session's media line and its attributes without the key,
// "{port}" standing for the port: "m=audio {port} RTP/SAVP 111\r\na=rtpmap:111 opus/48000/2\r\n".
std::optional<SrtpInput> makeSrtpInput(
    const QTemporaryDir& dir, const QString& name, const QString& media, QString* why = nullptr);

// ffmpeg started with these arguments, ending with this process however it
// ends, its errors on this process's; its output read by the caller or
// dropped. None (with why) when it is not installed or does not start.
std::unique_ptr<QProcess> startFfmpeg(const QStringList& arguments, bool readsOutput, QString* why);

} // namespace janusserver
