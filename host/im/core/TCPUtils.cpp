#include "TCPUtils.h"

#include "TCPFrameCodec.h"
#include "ToolKits.h"
#include "os/Log.h"
#include "os/Network.h"

bool TCPUtils::send(net::TcpSocket* socket, const QByteArray& body)
{
    if (!socket || body.isEmpty()) {
        Log::warn(QStringLiteral("【IMCORE】在send()UDP数据报时没有成功执行，原因是：skt==null || d == null!"));
        return false;
    }
    if (socket->state() != net::TcpSocket::State::Connected) {
        Log::warn(QStringLiteral("【IMCORE】[skt isConnected]=NO，本次发送将被忽略(要发送的原始数据为：%1)!")
                .arg(ToolKits::bodyForLog(body)));
        return false;
    }
    const QByteArray frame = TCPFrameCodec::encodeFrame(body);
    if (frame.isEmpty()) {
        Log::warn(QStringLiteral("【IMCORE】要发送的数据编码后frame=nil，本次发送将被忽略(要发送的原始数据为：%1)!")
                .arg(ToolKits::bodyForLog(body)));
        return false;
    }
    return socket->write(frame) == frame.size();
}
