// The IM link's byte stream: frames (a length, then a body), each body a packet
// whose content the core reads by the packet's type.
#include "FuzzTargets.h"
#include "im/core/ProtocalFactory.h"
#include "im/core/TCPFrameCodec.h"

namespace fuzztargets {

int imFrames(const uint8_t* data, size_t size)
{
    const QByteArray stream(reinterpret_cast<const char*>(data), qsizetype(size));
    const int header = TCPFrameCodec::getTCP_FRAME_FIXED_HEADER_LENGTH();
    qsizetype pos = 0;
    while (stream.size() - pos >= header) {
        const qint32 length = TCPFrameCodec::decodeBodyLength(stream.mid(pos, header));
        if (!TCPFrameCodec::isValidBodyLength(length))
            break; // the link is dropped here
        pos += header;
        const QByteArray body = stream.mid(pos, length);
        pos += body.size();
        const auto packet = ProtocalFactory::parse(body);
        if (!packet)
            continue;
        const QString content = packet->getDataContent().value_or(QString());
        ProtocalFactory::parsePLoginInfoResponse(content);
        ProtocalFactory::parsePKeepAliveResponse(content);
        ProtocalFactory::parsePErrorResponse(content);
        ProtocalFactory::parsePKickoutInfo(content);
        ProtocalFactory::parsePLoginInfo(content);
    }
    return 0;
}

} // namespace fuzztargets
