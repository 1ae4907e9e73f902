#include "meeting/live/PlayerItem.h"

#include "os/Network.h"

PlayerItem::PlayerItem(const QUrl& url, QObject* parent)
    : QObject(parent)
    , url_(url)
    // A stream from the network plays on a thread of its own: its reads, and
    // a stop that waits for one a stalled server holds, stay off the caller's
    // thread. A file on the device answers at once and plays here.
    , player_(new media::MediaPlayer(
          url.isLocalFile() ? media::MediaPlayer::Threading::Caller : media::MediaPlayer::Threading::Own, this))
{
    using Player = media::MediaPlayer;
    connect(player_, &Player::mediaStatusChanged, this, [this](Player::Status status) {
        switch (status) {
        case Player::Status::Loaded:
        case Player::Status::Buffered:
            // The backend may still report a source it could not open as loaded.
            if (!failing_)
                setStatus(Status::ReadyToPlay);
            break;
        case Player::Status::End:
            emit didPlayToEnd();
            break;
        default:
            break;
        }
        const bool likely = status == Player::Status::Buffered;
        if (likely != likelyToKeepUp_) {
            likelyToKeepUp_ = likely;
            emit playbackLikelyToKeepUpChanged(likely);
        }
    });
    connect(player_, &Player::bufferProgressChanged, this,
        [this](float) { emit loadedTimeRangesChanged(loadedSeconds()); });
    connect(player_, &Player::errorOccurred, this, [this](Player::Error error, const QString& text) {
        if (error == Player::Error::None)
            return;
        failing_ = true;
        const bool web = url_.scheme() == QLatin1String("http") || url_.scheme() == QLatin1String("https");
        if (error == Player::Error::Resource && web) {
            // The media backend only says it could not open the address: the
            // server says why.
            probe(text);
            return;
        }
        fail(errorFor(error, text));
    });
    // Loading starts once the caller had a chance to observe the item.
    QMetaObject::invokeMethod(this, [this] { player_->setSource(url_); }, Qt::QueuedConnection);
}

PlayerItem::~PlayerItem()
{
    player_->stop();
}

void PlayerItem::fail(const PlayerError& error)
{
    error_ = error;
    if (status_ == Status::ReadyToPlay)
        emit failedToPlayToEnd(error_);
    else
        setStatus(Status::Failed);
}

void PlayerItem::probe(const QString& text)
{
    if (!network_)
        network_ = new net::AccessManager(this);
    net::Request request(url_);
    request.setTransferTimeout(kProbeTimeoutMs);
    net::Reply* reply = network_->head(request);
    connect(reply, &net::Reply::finished, this, [this, reply, text] {
        reply->deleteLater();
        PlayerError result = errorFor(media::MediaPlayer::Error::Resource, text);
        result.domain = QStringLiteral("NSURLErrorDomain");
        switch (reply->error()) {
        case net::Reply::ContentNotFoundError:
            result.domain = QStringLiteral("CoreMediaErrorDomain");
            result.code = -12938;
            break;
        case net::Reply::ConnectionRefusedError:
            result.code = -1004;
            break;
        case net::Reply::HostNotFoundError:
        case net::Reply::TimeoutError:
        case net::Reply::OperationCanceledError:
        case net::Reply::TemporaryNetworkFailureError:
        case net::Reply::NetworkSessionFailedError:
        case net::Reply::UnknownNetworkError:
            result.code = -1009;
            break;
        default:
            result.domain = QStringLiteral("AVFoundationErrorDomain");
            break;
        }
        result.details += QStringLiteral(" HTTP %1").arg(reply->httpStatus());
        fail(result);
    });
}

void PlayerItem::setStatus(Status status)
{
    // A failed item stays failed.
    if (status == status_ || status_ == Status::Failed)
        return;
    const Status before = status_;
    status_ = status;
    emit statusChanged(status, before);
}

double PlayerItem::loadedSeconds() const
{
    return (player_->position() + player_->bufferProgress() * 1000.0) / 1000.0;
}

void PlayerItem::setVolume(float volume)
{
    volume_ = volume;
    player_->setVolume(volume);
}

void PlayerItem::play()
{
    player_->play();
}

void PlayerItem::pause()
{
    player_->pause();
}

bool PlayerItem::isPlaying() const
{
    return player_->playbackState() == media::MediaPlayer::State::Playing;
}

PlayerError PlayerItem::errorFor(media::MediaPlayer::Error error, const QString& text)
{
    PlayerError result;
    result.description = text.isEmpty() ? QStringLiteral("The operation could not be completed") : text;
    result.details = QStringLiteral("QMediaPlayer::Error %1").arg(int(error));
    const QString lower = text.toLower();
    if (lower.contains(QLatin1String("404")) || lower.contains(QLatin1String("not found"))) {
        result.domain = QStringLiteral("CoreMediaErrorDomain");
        result.code = -12938;
    } else if (lower.contains(QLatin1String("no such file"))) {
        result.domain = QStringLiteral("NSURLErrorDomain");
        result.code = -1100;
    } else if (lower.contains(QLatin1String("refused"))) {
        result.domain = QStringLiteral("NSURLErrorDomain");
        result.code = -1004;
    } else if (lower.contains(QLatin1String("unreachable")) || lower.contains(QLatin1String("resolve"))
        || error == media::MediaPlayer::Error::Network) {
        result.domain = QStringLiteral("NSURLErrorDomain");
        result.code = -1009;
    } else {
        result.domain = QStringLiteral("AVFoundationErrorDomain");
        result.code = -11800;
    }
    return result;
}
