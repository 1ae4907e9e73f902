#include "rtmp/RtmpConnection.h"

#include "os/Log.h"
#include "rtmp/RtmpCore.h"

#include <QTimer>
#include <csignal>
#include <pthread.h>
#include <sys/select.h>

extern "C" {
#include <librtmp/log.h>
#include <librtmp/rtmp.h>
}

namespace rtmp {
namespace {

const QString kTag = QStringLiteral("【RTMP】");
constexpr int kTimeoutSeconds = 5;
constexpr int kPollMs = 100;

// librtmp's own log names hosts, applications and publish names: it stays silent.
void quietLog(int, const char*, va_list) { }

void silenceLibrary()
{
    static const bool once = [] {
        RTMP_LogSetLevel(RTMP_LOGCRIT);
        RTMP_LogSetCallback(quietLog);
        return true;
    }();
    (void)once;
}

// Closes and frees a connection. The publish name pointed into the core's own
// buffer; librtmp must not free it.
void closeAndFree(RTMP* rtmp)
{
    RTMP_Close(rtmp);
    rtmp->Link.playpath = { nullptr, 0 };
    RTMP_Free(rtmp);
}

} // namespace

ConnectionCore::ConnectionCore()
{
    silenceLibrary();
    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("rtmp.connection"));
    // librtmp writes with plain send(): a peer that went away must cost this
    // thread an error, not the process a SIGPIPE.
    QObject::connect(
        thread_, &QThread::started, thread_,
        [] {
            sigset_t set;
            sigemptyset(&set);
            sigaddset(&set, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &set, nullptr);
        },
        Qt::DirectConnection);
    context_ = new QObject;
    context_->moveToThread(thread_);
    // Work queued after the end is dropped with the context.
    QObject::connect(thread_, &QThread::finished, context_, &QObject::deleteLater, Qt::DirectConnection);
    QObject::connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
    thread_->start();
}

ConnectionCore::~ConnectionCore()
{
    // The shut-down work never ran (the program ended before the connection
    // thread took it, which dropped it with the core): nothing else can reach
    // the connection now, so it is closed and freed here.
    if (rtmp_) {
        closeAndFree(rtmp_);
        rtmp_ = nullptr;
    }
    if (stopping_)
        return;
    // Never shut down (the owner went without it): the last holder is not
    // the thread's own work, which always holds a shut-down core.
    stopping_ = true;
    QThread* thread = thread_;
    QMetaObject::invokeMethod(context_, [thread] { thread->quit(); }, Qt::QueuedConnection);
}

void ConnectionCore::post(std::function<void()> work)
{
    if (stopping_)
        return;
    QMetaObject::invokeMethod(context_, std::move(work), Qt::QueuedConnection);
}

void ConnectionCore::shutdown()
{
    if (stopping_.exchange(true))
        return;
    {
        QMutexLocker lock(&mutex_);
        listeners_.clear();
    }
    auto self = shared_from_this();
    QThread* thread = thread_;
    QMetaObject::invokeMethod(
        context_,
        [self, thread] {
            self->closeConnection(false);
            thread->quit();
        },
        Qt::QueuedConnection);
}

int ConnectionCore::addListener(RtmpConnection::Listener listener)
{
    QMutexLocker lock(&mutex_);
    const int handle = nextListener_++;
    listeners_[handle] = std::make_shared<RtmpConnection::Listener>(std::move(listener));
    return handle;
}

void ConnectionCore::removeListener(int handle)
{
    QMutexLocker lock(&mutex_);
    listeners_.erase(handle);
}

void ConnectionCore::emitStatus(const char* code)
{
    RtmpStatusEvent event;
    event.data.insert(QStringLiteral("code"), QString::fromLatin1(code));
    event.data.insert(QStringLiteral("level"),
        QString::fromLatin1(code == std::string_view(RtmpConnection::kConnectFailed) ? "error" : "status"));
    std::vector<std::shared_ptr<RtmpConnection::Listener>> listeners;
    {
        QMutexLocker lock(&mutex_);
        for (const auto& [handle, listener] : listeners_)
            listeners.push_back(listener);
    }
    for (const auto& listener : listeners)
        (*listener)(event);
}

void ConnectionCore::connectTo(const QByteArray& url)
{
    closeConnection(false);
    if (stopping_)
        return;
    url_ = url;
    rtmp_ = RTMP_Alloc();
    RTMP_Init(rtmp_);
    rtmp_->Link.timeout = kTimeoutSeconds;
    if (!RTMP_SetupURL(rtmp_, url_.data())) {
        Log::warn(kTag + QStringLiteral("push address not usable"));
        RTMP_Free(rtmp_);
        rtmp_ = nullptr;
        emitStatus(RtmpConnection::kConnectFailed);
        return;
    }
    RTMP_EnableWrite(rtmp_);
    const bool connected = RTMP_Connect(rtmp_, nullptr);
    if (!connected || stopping_) {
        // When whoever asked has gone meanwhile, nobody is told.
        if (!stopping_)
            Log::warn(kTag + QStringLiteral("connect failed"));
        RTMP_Close(rtmp_);
        RTMP_Free(rtmp_);
        rtmp_ = nullptr;
        emitStatus(RtmpConnection::kConnectFailed);
        return;
    }
    connected_ = true;
    pollTimer_ = new QTimer;
    QObject::connect(pollTimer_, &QTimer::timeout, [this] { poll(); });
    pollTimer_->start(kPollMs);
    emitStatus(RtmpConnection::kConnectSuccess);
}

void ConnectionCore::closeConnection(bool report)
{
    delete pollTimer_;
    pollTimer_ = nullptr;
    if (publisher_) {
        publisher_->stopPublishing();
        publisher_ = nullptr;
    }
    if (!rtmp_)
        return;
    closeAndFree(rtmp_);
    rtmp_ = nullptr;
    const bool was = connected_.exchange(false);
    if (report && was)
        emitStatus(RtmpConnection::kConnectClosed);
}

void ConnectionCore::publish(StreamCore* stream, const QByteArray& name)
{
    if (!rtmp_ || !connected_)
        return;
    name_ = name;
    rtmp_->Link.playpath = { name_.data(), int(name_.size()) };
    // Sends releaseStream, FCPublish, createStream and publish, and reads
    // until the server has started the publication.
    if (!RTMP_ConnectStream(rtmp_, 0) || !RTMP_IsConnected(rtmp_)) {
        Log::warn(kTag + QStringLiteral("publish refused"));
        closeConnection(true);
        return;
    }
    if (publisher_ && publisher_ != stream)
        publisher_->stopPublishing();
    publisher_ = stream;
    if (!stream->startPublishing(this)) {
        publisher_ = nullptr;
        closeConnection(true);
    }
}

void ConnectionCore::unpublish(StreamCore* stream)
{
    stream->stopPublishing();
    if (publisher_ == stream)
        publisher_ = nullptr;
}

bool ConnectionCore::write(const QByteArray& flv)
{
    if (!rtmp_ || !connected_)
        return false;
    if (RTMP_Write(rtmp_, flv.constData(), int(flv.size())) <= 0 || !RTMP_IsConnected(rtmp_)) {
        Log::warn(kTag + QStringLiteral("connection lost while sending"));
        // Not from inside the encoder that is writing: close once it returned,
        // unless a shut-down queued before this has freed the core by then.
        QMetaObject::invokeMethod(
            context_,
            [weak = weak_from_this()] {
                if (const auto self = weak.lock())
                    self->closeConnection(true);
            },
            Qt::QueuedConnection);
        return false;
    }
    return true;
}

void ConnectionCore::poll()
{
    if (!rtmp_)
        return;
    // The server's acknowledgements, pings and status messages.
    for (int i = 0; i < 16 && RTMP_IsConnected(rtmp_); ++i) {
        const int socket = RTMP_Socket(rtmp_);
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(socket, &readable);
        timeval none = { 0, 0 };
        if (rtmp_->m_sb.sb_size <= 0 && select(socket + 1, &readable, nullptr, nullptr, &none) <= 0)
            break;
        RTMPPacket packet = {};
        if (!RTMP_ReadPacket(rtmp_, &packet))
            break;
        if (RTMPPacket_IsReady(&packet))
            RTMP_ClientPacket(rtmp_, &packet);
        RTMPPacket_Free(&packet);
    }
    if (!RTMP_IsConnected(rtmp_)) {
        Log::info(kTag + QStringLiteral("closed by the server"));
        closeConnection(true);
    }
}

RtmpConnection::RtmpConnection(QObject* parent)
    : QObject(parent)
    , core_(std::make_shared<ConnectionCore>())
{
}

RtmpConnection::~RtmpConnection()
{
    core_->shutdown();
}

void RtmpConnection::connect(const QString& url)
{
    const QByteArray bytes = url.toUtf8();
    auto core = core_;
    core_->post([core, bytes] { core->connectTo(bytes); });
}

void RtmpConnection::close()
{
    auto core = core_;
    core_->post([core] { core->closeConnection(true); });
}

bool RtmpConnection::isConnected() const
{
    return core_->isConnected();
}

int RtmpConnection::addEventListener(Listener listener)
{
    return core_->addListener(std::move(listener));
}

void RtmpConnection::removeEventListener(int handle)
{
    core_->removeListener(handle);
}

} // namespace rtmp
