#pragma once
// The bare trip of one message, for the sequential messaging benchmarks: raw
// loopback sockets and plain threads, nothing parsed. A (the caller) writes a
// frame to the relay, the relay passes it to B, B answers with an
// acknowledgement frame, and the relay passes that back to A: the four hops
// of a message through a server to its receiver and of its acknowledgement
// back. Frames are a 4-byte big-endian length and a body.
#include <QByteArray>
#include <QtEndian>
#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace imbench {

class RawRelay {
public:
    RawRelay()
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 2);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        a_ = connectTo(address);
        relayA_ = ::accept(listener, nullptr, nullptr);
        b_ = connectTo(address);
        relayB_ = ::accept(listener, nullptr, nullptr);
        ::close(listener);
        for (int s : { relayA_, relayB_ })
            noDelay(s);
        ack_ = frame(QByteArrayLiteral(
            R"({"bridge":false,"type":4,"dataContent":"00000000-0000-0000-0000-000000000000","from":"910002",)"
            R"("to":"910001","fp":null,"QoS":false,"typeu":-1})"));
        threads_[0] = std::thread([this] { pass(relayA_, relayB_); });
        threads_[1] = std::thread([this] { pass(relayB_, relayA_); });
        threads_[2] = std::thread([this] { answer(); });
    }
    ~RawRelay()
    {
        for (int s : { a_, b_, relayA_, relayB_ })
            ::shutdown(s, SHUT_RDWR);
        for (std::thread& t : threads_)
            t.join();
        for (int s : { a_, b_, relayA_, relayB_ })
            ::close(s);
    }
    RawRelay(const RawRelay&) = delete;
    RawRelay& operator=(const RawRelay&) = delete;

    // Writes the frame and waits for B's acknowledgement.
    void roundTrip(const QByteArray& framed)
    {
        writeAll(a_, framed.constData(), framed.size());
        QByteArray ack(ack_.size(), Qt::Uninitialized);
        readAll(a_, ack.data(), ack.size());
    }

    // The processor time so far of the relay's threads (the remote end's
    // stand-in), given the processor time of a thread by its pthread id.
    template <typename ThreadCpu> double cpuSeconds(ThreadCpu threadCpu)
    {
        double seconds = 0;
        for (std::thread& t : threads_)
            seconds += threadCpu(t.native_handle());
        return seconds;
    }

    // The 4-byte length and the body.
    static QByteArray frame(const QByteArray& body)
    {
        QByteArray framed(4, Qt::Uninitialized);
        qToBigEndian<qint32>(qint32(body.size()), framed.data());
        return framed + body;
    }

private:
    static int connectTo(const sockaddr_in& address)
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        noDelay(s);
        return s;
    }
    static void noDelay(int s)
    {
        const int on = 1;
        ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    static bool writeAll(int s, const char* data, qsizetype size)
    {
        while (size > 0) {
            const ssize_t n = ::send(s, data, size_t(size), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            data += n;
            size -= n;
        }
        return true;
    }
    static bool readAll(int s, char* data, qsizetype size)
    {
        while (size > 0) {
            const ssize_t n = ::recv(s, data, size_t(size), 0);
            if (n <= 0)
                return false;
            data += n;
            size -= n;
        }
        return true;
    }
    // The relay's one direction: bytes as they come, unread.
    static void pass(int from, int to)
    {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
            if (n <= 0 || !writeAll(to, buffer, n))
                return;
        }
    }
    // B: takes each frame whole and answers it.
    void answer()
    {
        QByteArray body;
        for (;;) {
            char head[4];
            if (!readAll(b_, head, 4))
                return;
            body.resize(qFromBigEndian<qint32>(head));
            if (!readAll(b_, body.data(), body.size()) || !writeAll(b_, ack_.constData(), ack_.size()))
                return;
        }
    }

    int a_ = -1;
    int b_ = -1;
    int relayA_ = -1;
    int relayB_ = -1;
    QByteArray ack_;
    std::thread threads_[3];
};

} // namespace imbench
