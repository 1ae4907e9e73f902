#include "TCPFrameCodec.h"

#include <QtEndian>
#include <atomic>

namespace {
std::atomic<int> headerLength { 4 };
std::atomic<qint32> maxBodyLength { 6144 };
}

QByteArray TCPFrameCodec::encodeFrame(const QByteArray& body)
{
    if (body.isEmpty())
        return {};
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(body.size()), frame.data());
    frame.append(body);
    return frame;
}

qint32 TCPFrameCodec::decodeBodyLength(const QByteArray& header)
{
    if (header.size() < 4)
        return 0;
    return qFromBigEndian<qint32>(header.constData());
}

bool TCPFrameCodec::isValidBodyLength(qint32 length)
{
    return length >= 1 && length <= maxBodyLength.load();
}

int TCPFrameCodec::getTCP_FRAME_FIXED_HEADER_LENGTH()
{
    return headerLength.load();
}
void TCPFrameCodec::setTCP_FRAME_FIXED_HEADER_LENGTH(int length)
{
    headerLength.store(length);
}
qint32 TCPFrameCodec::getTCP_FRAME_MAX_BODY_LENGTH()
{
    return maxBodyLength.load();
}
void TCPFrameCodec::setTCP_FRAME_MAX_BODY_LENGTH(qint32 length)
{
    maxBodyLength.store(length);
}
