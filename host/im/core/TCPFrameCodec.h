#pragma once
// Frames on the IM link: a 4-byte big-endian body length, then the body.
#include <QByteArray>
#include <QtGlobal>

class TCPFrameCodec {
public:
    // Header then body; empty for an empty body. The writer does not check the maximum.
    static QByteArray encodeFrame(const QByteArray& body);
    // The first 4 bytes read big-endian as a signed 32-bit number; 0 when fewer bytes are given.
    static qint32 decodeBodyLength(const QByteArray& header);
    // Whether a receiver accepts a frame of this body length (1 to the maximum).
    static bool isValidBodyLength(qint32 length);

    static int getTCP_FRAME_FIXED_HEADER_LENGTH();
    static void setTCP_FRAME_FIXED_HEADER_LENGTH(int length);
    static qint32 getTCP_FRAME_MAX_BODY_LENGTH();
    static void setTCP_FRAME_MAX_BODY_LENGTH(qint32 length);
};
