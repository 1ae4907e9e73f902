#include "conference/ConferaMeetView.h"

#include "conference/ConferaMeetSdk.h"
#include "conference/ConferenceMedia.h"
#include "conference/ConferenceWire.h"
#include "media/CaptureDevice.h"
#include "media/FrameSource.h"
#include "os/Config.h"
#include "os/Log.h"
#include "os/Timer.h"
#include "ui/DrawnRows.h"
#include "ui/HostPalette.h"

#include <QAbstractListModel>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTcpSocket>
#include <QVBoxLayout>
#include <QtEndian>
#include <cmath>

namespace conference {

namespace {

QList<ConferaMeetView*>& views()
{
    static QList<ConferaMeetView*> all;
    return all;
}

QString str(const QJsonObject& o, const char* key)
{
    return o.value(QLatin1String(key)).toString();
}

// The level of 16-bit little-endian PCM, 0 (silence) to 1.
double levelOf(const QByteArray& pcm)
{
    const qsizetype n = pcm.size() / 2;
    if (n == 0)
        return 0;
    double sum = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const double s = qFromLittleEndian<qint16>(pcm.constData() + 2 * i) / 32768.0;
        sum += s * s;
    }
    return std::min(1.0, std::sqrt(sum / double(n)) * 2);
}

} // namespace

// The microphone while the conference hears it: the device's default input, or
// the PCM or WAV file named by "media.microphoneFile" played in a loop. Only the
// level is kept; no sound is stored.
class MicrophoneTap : public QObject {
public:
    static constexpr int kTickMs = 200;
    static constexpr int kBytesPerTick = 8000 * 2 * kTickMs / 1000;

    explicit MicrophoneTap(std::function<void(double)> onLevel)
        : onLevel_(std::move(onLevel))
    {
        const QString file = Config::instance().string(QStringLiteral("media.microphoneFile"));
        if (!file.isEmpty()) {
            QFile in(file);
            if (in.open(QIODevice::ReadOnly))
                pcm_ = in.readAll();
            if (pcm_.startsWith("RIFF") && pcm_.size() > 44)
                pcm_ = pcm_.mid(44);
            timer_.setCallback([this] { tick(); });
            timer_.start(kTickMs, true);
            return;
        }
        const std::optional<media::CaptureDevice> device = media::defaultAudioDevice();
        if (!device)
            return;
        source_ = media::openMicrophone(*device);
        connect(source_.get(), &media::AudioCapture::samplesReady, this,
            [this](const QByteArray& pcm) { onLevel_(levelOf(pcm)); });
        source_->start();
    }
    ~MicrophoneTap() override
    {
        if (source_)
            source_->stop();
    }

private:
    void tick()
    {
        if (pcm_.isEmpty()) {
            onLevel_(0);
            return;
        }
        if (offset_ >= pcm_.size())
            offset_ = 0;
        onLevel_(levelOf(pcm_.mid(offset_, kBytesPerTick)));
        offset_ += kBytesPerTick;
    }

    std::function<void(double)> onLevel_;
    QByteArray pcm_;
    qsizetype offset_ = 0;
    Timer timer_;
    std::unique_ptr<media::AudioCapture> source_;
};

class ConferaMeetView::ParticipantModel : public QAbstractListModel {
public:
    enum Role { RecordRole = Qt::UserRole + 1, MutedRole, PictureRole };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rows_.size())
            return {};
        const QVariantMap& r = rows_.at(index.row());
        switch (role) {
        case Qt::DisplayRole: {
            const QString name = r.value(QStringLiteral("displayName")).toString();
            return name.isEmpty() ? r.value(QStringLiteral("participantId")) : name;
        }
        case MutedRole:
            return r.value(QStringLiteral("audioMuted"), true);
        case PictureRole:
            return pictures_.value(r.value(QStringLiteral("participantId")).toString());
        case RecordRole:
            return r;
        default:
            return {};
        }
    }
    int find(const QString& id) const
    {
        for (int i = 0; i < rows_.size(); ++i)
            if (rows_.at(i).value(QStringLiteral("participantId")).toString() == id)
                return i;
        return -1;
    }
    void upsert(const QVariantMap& record)
    {
        const int i = find(record.value(QStringLiteral("participantId")).toString());
        if (i >= 0) {
            rows_[i] = record;
            emit dataChanged(index(i), index(i));
            return;
        }
        beginInsertRows(QModelIndex(), int(rows_.size()), int(rows_.size()));
        rows_.append(record);
        endInsertRows();
    }
    void remove(const QString& id)
    {
        const int i = find(id);
        if (i < 0)
            return;
        pictures_.remove(id);
        beginRemoveRows(QModelIndex(), i, i);
        rows_.removeAt(i);
        endRemoveRows();
    }
    void setMuted(const QString& id, bool muted)
    {
        const int i = find(id);
        if (i < 0)
            return;
        rows_[i].insert(QStringLiteral("audioMuted"), muted);
        emit dataChanged(index(i), index(i), { MutedRole });
    }
    // A picture is kept only while the participant's camera is on: one that
    // comes after the camera went off is the stream's last and stays unshown.
    void setPicture(const QString& id, const QImage& picture)
    {
        const int i = find(id);
        if (i < 0 || (picture.isNull() && !pictures_.contains(id))
            || (!picture.isNull() && rows_.at(i).value(QStringLiteral("videoMuted")).toBool()))
            return;
        if (picture.isNull())
            pictures_.remove(id);
        else
            pictures_.insert(id, picture);
        emit dataChanged(index(i), index(i), { PictureRole });
    }
    void setVideoMuted(const QString& id, bool muted)
    {
        const int i = find(id);
        if (i < 0)
            return;
        rows_[i].insert(QStringLiteral("videoMuted"), muted);
        if (muted)
            pictures_.remove(id);
        emit dataChanged(index(i), index(i), { PictureRole });
    }
    void clear()
    {
        beginResetModel();
        pictures_.clear();
        rows_.clear();
        endResetModel();
    }
    QVariantList records() const
    {
        QVariantList list;
        for (const QVariantMap& r : rows_)
            list.append(r);
        return list;
    }

private:
    QList<QVariantMap> rows_;
    QHash<QString, QImage> pictures_; // by participant id
};

namespace {

// A participant tile: a dark rounded square with the participant's picture
// (or the initial while there is none), the name and a muted mark. It names
// what it shows, "picture" or "placeholder", for the UI-testing service.
class TileDelegate : public QStyledItemDelegate, public DrawnRows {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kSize = 110;

    QString rowText(const QModelIndex& index) const override { return index.data(Qt::DisplayRole).toString(); }
    QList<Part> rowParts(const QRect& rowRect, const QModelIndex& index) const override
    {
        const bool picture = !index.data(ParticipantModelPictureRole).value<QImage>().isNull();
        return { { picture ? QStringLiteral("picture") : QStringLiteral("placeholder"),
            rowRect.adjusted(4, 4, -4, -4) } };
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return { side_, side_ }; }
    // A side of its own, for a card too small for tiles of the full size.
    void setSide(int side) { side_ = side; }
    int side() const { return side_; }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(option.rect).adjusted(4, 4, -4, -4);
        p->setPen(Qt::NoPen);
        p->setBrush(hostpalette::slate20);
        p->drawRoundedRect(r, 10, 10);
        const QString name = index.data(Qt::DisplayRole).toString();
        const QImage picture = index.data(ParticipantModelPictureRole).value<QImage>();
        if (!picture.isNull()) {
            // The picture's middle fills the tile, as a camera's preview does.
            QPainterPath clip;
            clip.addRoundedRect(r, 10, 10);
            p->setClipPath(clip);
            const QSizeF size = QSizeF(picture.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
            p->drawImage(QRectF(r.center() - QPointF(size.width() / 2, size.height() / 2), size), picture);
            p->setClipping(false);
        } else {
            QFont big = p->font();
            big.setPixelSize(34);
            big.setBold(true);
            p->setFont(big);
            p->setPen(hostpalette::white);
            p->drawText(r.adjusted(0, 0, 0, -22), Qt::AlignCenter, name.left(1).toUpper());
        }
        p->setPen(hostpalette::white);
        QFont small = p->font();
        small.setPixelSize(12);
        small.setBold(false);
        p->setFont(small);
        const QRectF nameRect(r.left() + 6, r.bottom() - 22, r.width() - 12, 18);
        p->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
            p->fontMetrics().elidedText(name, Qt::ElideRight, int(nameRect.width()) - 16));
        if (index.data(ParticipantModelMutedRole).toBool()) {
            p->setBrush(hostpalette::red59C);
            p->setPen(Qt::NoPen);
            p->drawEllipse(QPointF(r.right() - 12, r.bottom() - 13), 5, 5);
        }
        p->restore();
    }
    static constexpr int ParticipantModelMutedRole = Qt::UserRole + 2;
    static constexpr int ParticipantModelPictureRole = Qt::UserRole + 3;

private:
    int side_ = kSize;
};

QPushButton* toolbarButton(QWidget* parent, const QString& name, const QString& text, const QString& color)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFixedSize(56, 56);
    b->setStyleSheet(hostpalette::sheet(
        QStringLiteral("QPushButton { background: %1; color: @white; border-radius: 28px; font-size: 13px; }"))
            .arg(color));
    return b;
}

} // namespace

ConferaMeetView::ConferaMeetView(QWidget* parent)
    : QWidget(parent)
{
    qRegisterMetaType<conference::ParticipantsCompletion>();
    views().append(this);
    setObjectName(QStringLiteral("conferaMeetView"));
    buildUi();
}

ConferaMeetView::~ConferaMeetView()
{
    views().removeAll(this);
    delegate_ = nullptr;
    leave();
}

QList<ConferaMeetView*> ConferaMeetView::allViews()
{
    return views();
}

void ConferaMeetView::buildUi()
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(hostpalette::sheet(QStringLiteral("#conferaMeetView { background: @coolGrey8B; }")));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 16, 12, 24);
    column->setSpacing(12);

    subjectLabel_ = new QLabel(this);
    subjectLabel_->setObjectName(QStringLiteral("conferaMeetView.subject"));
    subjectLabel_->setTextFormat(Qt::PlainText);
    subjectLabel_->setAlignment(Qt::AlignCenter);
    subjectLabel_->setStyleSheet(
        hostpalette::sheet(QStringLiteral("color: @white; font-size: 17px; font-weight: 600;")));
    column->addWidget(subjectLabel_);
    // The number the others join with, when the meeting has one.
    meetingNumberLabel_ = new QLabel(this);
    meetingNumberLabel_->setObjectName(QStringLiteral("conferaMeetView.meetingNumber"));
    meetingNumberLabel_->setTextFormat(Qt::PlainText);
    meetingNumberLabel_->setAlignment(Qt::AlignCenter);
    meetingNumberLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    meetingNumberLabel_->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @white; font-size: 13px;")));
    meetingNumberLabel_->hide();
    column->addWidget(meetingNumberLabel_);

    model_ = new ParticipantModel(this);
    participantList_ = new QListView(this);
    participantList_->setObjectName(QStringLiteral("conferaMeetView.participants"));
    participantList_->setModel(model_);
    participantList_->setItemDelegate(new TileDelegate(participantList_));
    participantList_->setViewMode(QListView::IconMode);
    participantList_->setUniformItemSizes(true);
    participantList_->setResizeMode(QListView::Adjust);
    participantList_->setMovement(QListView::Static);
    participantList_->setFrameShape(QFrame::NoFrame);
    participantList_->setStyleSheet(QStringLiteral("background: transparent;"));
    participantList_->verticalScrollBar()->setObjectName(QStringLiteral("conferaMeetView.participants.verticalBar"));
    participantList_->horizontalScrollBar()->setObjectName(
        QStringLiteral("conferaMeetView.participants.horizontalBar"));
    column->addWidget(participantList_, 1);
    for (auto signal : { &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved })
        connect(model_, signal, this, [this] { fitTiles(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { fitTiles(); });

    localVideo_ = new QLabel(this);
    localVideo_->setObjectName(QStringLiteral("conferaMeetView.localVideo"));
    localVideo_->setFixedSize(96, 128);
    localVideo_->setAlignment(Qt::AlignCenter);
    localVideo_->setStyleSheet(hostpalette::sheet(
        QStringLiteral("background: @slate20; color: @slate59; border-radius: 8px; font-size: 11px;")));
    auto* videoRow = new QHBoxLayout;
    videoRow->addStretch();
    videoRow->addWidget(localVideo_);
    column->addLayout(videoRow);

    auto* toolbar = new QHBoxLayout;
    toolbar->setSpacing(16);
    toolbar->addStretch();
    micButton_ = toolbarButton(
        this, QStringLiteral("conferaMeetView.micButton"), QString(), hostpalette::css(hostpalette::slate26));
    cameraButton_ = toolbarButton(
        this, QStringLiteral("conferaMeetView.cameraButton"), QString(), hostpalette::css(hostpalette::slate26));
    pipButton_ = toolbarButton(
        this, QStringLiteral("conferaMeetView.pipButton"), QString(), hostpalette::css(hostpalette::slate26));
    hangUpButton_ = toolbarButton(this, QStringLiteral("conferaMeetView.hangUpButton"), QStringLiteral("✕"),
        hostpalette::css(hostpalette::red59C));
    for (QPushButton* b : { micButton_, cameraButton_, pipButton_, hangUpButton_ })
        toolbar->addWidget(b);
    toolbar->addStretch();
    column->addLayout(toolbar);

    connect(micButton_, &QPushButton::clicked, this, [this] { setAudioMuted(!audioMuted_); });
    connect(cameraButton_, &QPushButton::clicked, this, [this] { setVideoMuted(!videoMuted_); });
    connect(pipButton_, &QPushButton::clicked, this, [this] {
        if (delegate_)
            delegate_->enterPictureInPicture({});
    });
    connect(hangUpButton_, &QPushButton::clicked, this, [this] { hangUp(); });
    updateToolbar();
}

void ConferaMeetView::updateMeetingNumber()
{
    const QString number = options_.configOverride(QStringLiteral("meetingNumber")).toString();
    meetingNumberLabel_->setText(
        number.isEmpty() ? QString() : text("meeting_join_placeholder", "Meeting ID") + QStringLiteral(": ") + number);
    meetingNumberLabel_->setVisible(!number.isEmpty() && !compact_);
}

QString ConferaMeetView::text(const char* key, const char* english) const
{
    const QString fallback = QString::fromUtf8(english);
    return delegate_ ? delegate_->localizedText(QLatin1String(key), fallback) : fallback;
}

void ConferaMeetView::updateToolbar()
{
    micButton_->setText(audioMuted_ ? text("conference_mic_off", "Mic off") : text("conference_mic_on", "Mic"));
    cameraButton_->setText(
        videoMuted_ ? text("conference_camera_button_off", "Cam off") : text("conference_camera_button_on", "Cam"));
    pipButton_->setText(text("conference_pip", "PiP"));
    if (!camera_)
        localVideo_->setText(videoMuted_ ? text("conference_camera_off", "Camera off") : QString());
}

void ConferaMeetView::join(const ConferaMeetConferenceOptions& options)
{
    if (state_ != State::Idle)
        return;
    options_ = options;
    audioMuted_ = options.audioMuted();
    videoMuted_ = options.videoMuted();
    subjectLabel_->setText(options.subject().isEmpty() ? options.room() : options.subject());
    updateMeetingNumber();
    QUrl url = options.serverURL();
    url.setPath(url.path().endsWith(QLatin1Char('/')) ? url.path() + options.room()
                                                      : url.path() + QLatin1Char('/') + options.room());
    url_ = url.toString();
    state_ = State::Joining;
    updateToolbar();
    if (delegate_)
        delegate_->conferenceWillJoin({ { QStringLiteral("url"), url_ } });

    socket_ = new QTcpSocket(this);
    connect(socket_, &QTcpSocket::readyRead, this, &ConferaMeetView::onReadyRead);
    connect(socket_, &QTcpSocket::disconnected, this, &ConferaMeetView::onDisconnected);
    connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (state_ == State::Joining && socket_ && socket_->state() != QAbstractSocket::ConnectedState)
            finish(
                { { QStringLiteral("url"), url_ }, { QStringLiteral("error"), QStringLiteral("connection failed") } },
                true);
    });
    connect(socket_, &QTcpSocket::connected, this, [this] {
        QJsonObject join { { QStringLiteral("op"), QStringLiteral("join") },
            { QStringLiteral("room"), options_.room() },
            { QStringLiteral("displayName"), options_.userInfo().displayName },
            { QStringLiteral("email"), options_.userInfo().email },
            { QStringLiteral("avatar"), options_.userInfo().avatar.toString() },
            { QStringLiteral("audioMuted"), audioMuted_ }, { QStringLiteral("videoMuted"), videoMuted_ } };
        joinedMuted_ = audioMuted_;
        if (options_.token())
            join.insert(QStringLiteral("token"), *options_.token());
        send(join);
    });
    const QUrl server = options.serverURL();
    socket_->connectToHost(server.host(), quint16(server.port(443)));
}

void ConferaMeetView::send(const QJsonObject& object)
{
    if (socket_ && socket_->state() == QAbstractSocket::ConnectedState)
        socket_->write(wire::line(object));
}

void ConferaMeetView::onReadyRead()
{
    // A line longer than this is not ours: the connection is dropped.
    constexpr qsizetype kMaxLine = 1 << 20;
    buffer_.append(socket_->readAll());
    qsizetype nl;
    while (socket_ && (nl = buffer_.indexOf('\n')) >= 0) {
        const QByteArray line = buffer_.left(nl);
        buffer_.remove(0, nl + 1);
        const QJsonDocument doc = QJsonDocument::fromJson(line);
        if (!doc.isObject()) {
            Log::warn(QStringLiteral("[ConferaMeetView] unreadable line from the conference server"));
            continue;
        }
        handleEvent(doc.object());
    }
    if (buffer_.size() > kMaxLine) {
        Log::warn(QStringLiteral("[ConferaMeetView] oversized line from the conference server"));
        finish(
            { { QStringLiteral("url"), url_ }, { QStringLiteral("error"), QStringLiteral("protocol error") } }, true);
    }
}

void ConferaMeetView::onDisconnected()
{
    if (state_ == State::Joining || state_ == State::Joined)
        finish(
            { { QStringLiteral("url"), url_ }, { QStringLiteral("error"), QStringLiteral("connection lost") } }, true);
}

static QVariantMap participantRecord(const QJsonObject& e)
{
    QVariantMap r;
    for (const char* key : { "participantId", "jwtId", "email", "displayName", "name", "avatar" })
        if (e.contains(QLatin1String(key)))
            r.insert(QLatin1String(key), e.value(QLatin1String(key)).toString());
    for (const char* key : { "audioMuted", "videoMuted" })
        if (e.contains(QLatin1String(key)))
            r.insert(QLatin1String(key), e.value(QLatin1String(key)).toBool());
    return r;
}

void ConferaMeetView::handleEvent(const QJsonObject& e)
{
    const QString ev = str(e, "ev");
    QPointer<ConferaMeetView> self(this);
    if (ev == QLatin1String("joined")) {
        state_ = State::Joined;
        participantId_ = str(e, "participantId");
        isHost_ = e.value(QLatin1String("isHost")).toBool();
        ConferaMeet::sharedInstance()->setActiveView(this);
        startVoice(e.value(QLatin1String("media")).toObject());
        updateCapture();
        if (delegate_)
            delegate_->conferenceJoined({ { QStringLiteral("url"), url_ } });
        // A mute changed while joining went out after the join request, so the
        // conference still has the old state: send it now, and the delegate
        // hears the answer like any other change.
        if (self && state_ == State::Joined && audioMuted_ != joinedMuted_)
            send({ { QStringLiteral("op"), QStringLiteral("mute") }, { QStringLiteral("muted"), audioMuted_ } });
    } else if (ev == QLatin1String("refused")) {
        Log::warn(QStringLiteral("[ConferaMeetView] join refused: ") + str(e, "error"));
        finish({ { QStringLiteral("url"), url_ }, { QStringLiteral("error"), str(e, "error") } }, true);
    } else if (ev == QLatin1String("participantJoined")) {
        if (const qint64 media = e.value(QLatin1String("mediaId")).toInteger()) {
            speakers_.insert(media, str(e, "participantId"));
            setCamera(media, !e.value(QLatin1String("videoMuted")).toBool(true));
        }
        const QVariantMap record = participantRecord(e);
        model_->upsert(record);
        if (delegate_)
            delegate_->participantJoined(record);
    } else if (ev == QLatin1String("participantLeft")) {
        const QString id = str(e, "participantId");
        model_->remove(id);
        for (const qint64 media : speakers_.keys(id))
            setCamera(media, false);
        for (auto it = speakers_.begin(); it != speakers_.end();)
            it = it.value() == id ? speakers_.erase(it) : std::next(it);
        talking_.removeAll(id);
        if (delegate_)
            delegate_->participantLeft({ { QStringLiteral("participantId"), id } });
    } else if (ev == QLatin1String("audioMuted")) {
        const QString id = str(e, "participantId");
        const bool muted = e.value(QLatin1String("muted")).toBool();
        if (id == participantId_) {
            audioMuted_ = muted;
            updateCapture();
            updateToolbar();
            if (delegate_)
                delegate_->audioMutedChanged({ { QStringLiteral("muted"), muted } });
        } else {
            model_->setMuted(id, muted);
        }
    } else if (ev == QLatin1String("videoMuted")) {
        const QString id = str(e, "participantId");
        const bool muted = e.value(QLatin1String("muted")).toBool();
        if (id != participantId_) {
            model_->setVideoMuted(id, muted); // the placeholder at once, before the picture's stream ends
            for (const qint64 media : speakers_.keys(id))
                setCamera(media, !muted);
        } else if (delegate_)
            delegate_->videoMutedChanged({ { QStringLiteral("muted"), muted } });
    } else if (ev == QLatin1String("dominantSpeaker")) {
        if (delegate_)
            delegate_->dominantSpeakerChanged({ { QStringLiteral("participantId"), str(e, "participantId") } });
    } else if (ev == QLatin1String("audioLevels")) {
        if (delegate_)
            delegate_->audioLevelChanged(
                { { QStringLiteral("levels"), e.value(QLatin1String("levels")).toVariant() } });
    } else if (ev == QLatin1String("participants")) {
        const int seq = e.value(QLatin1String("seq")).toInt();
        ParticipantsCompletion done = pendingLists_.take(seq);
        if (done)
            done(e.value(QLatin1String("list")).toArray().toVariantList());
    } else if (ev == QLatin1String("chat")) {
        if (delegate_)
            delegate_->chatMessageReceived(e.toVariantMap());
    } else if (ev == QLatin1String("commandRefused")) {
        Log::warn(QStringLiteral("[ConferaMeetView] command refused: %1 (%2)").arg(str(e, "name"), str(e, "error")));
    } else if (ev == QLatin1String("recordingStatus")) {
        if (delegate_)
            delegate_->recordingStatusChanged(
                { { QStringLiteral("sessionData"), e.value(QLatin1String("sessionData")).toObject().toVariantMap() } });
    } else if (ev == QLatin1String("kicked") || ev == QLatin1String("ended")) {
        finish({ { QStringLiteral("url"), url_ }, { QStringLiteral("reason"), ev } }, true);
    }
}

void ConferaMeetView::finish(const QVariantMap& data, bool tellDelegate)
{
    if (state_ == State::Ended || state_ == State::Idle)
        return;
    state_ = State::Ended;
    voice_.reset();
    video_.reset();
    if (socket_) {
        QTcpSocket* s = socket_;
        socket_ = nullptr;
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
    updateCapture();
    model_->clear();
    speakers_.clear();
    cameras_.clear();
    const auto pending = std::exchange(pendingLists_, {});
    for (const ParticipantsCompletion& done : pending)
        if (done)
            done({});
    QPointer<ConferaMeetView> self(this);
    if (tellDelegate && delegate_) {
        delegate_->conferenceTerminated(data);
        if (self && delegate_)
            delegate_->readyToClose({});
    }
}

void ConferaMeetView::hangUp()
{
    send({ { QStringLiteral("op"), QStringLiteral("leave") } });
    if (socket_)
        socket_->flush();
    finish({ { QStringLiteral("url"), url_ } }, true);
}

void ConferaMeetView::leave()
{
    send({ { QStringLiteral("op"), QStringLiteral("leave") } });
    if (socket_)
        socket_->flush();
    finish({ { QStringLiteral("url"), url_ } }, false);
}

void ConferaMeetView::setAudioMuted(bool muted)
{
    if (state_ == State::Joined) {
        // The conference answers with the new state, which the delegate hears.
        send({ { QStringLiteral("op"), QStringLiteral("mute") }, { QStringLiteral("muted"), muted } });
        return;
    }
    audioMuted_ = muted;
    updateToolbar();
}

void ConferaMeetView::setVideoMuted(bool muted)
{
    videoMuted_ = muted;
    send({ { QStringLiteral("op"), QStringLiteral("video") }, { QStringLiteral("muted"), muted } });
    updateCapture();
    updateToolbar();
}

void ConferaMeetView::sendChatMessage(const QString& message, const QString& to)
{
    QJsonObject chat { { QStringLiteral("op"), QStringLiteral("chat") }, { QStringLiteral("message"), message } };
    if (!to.isEmpty())
        chat.insert(QStringLiteral("to"), to);
    send(chat);
}

void ConferaMeetView::endConference()
{
    sendCommand(QString::fromLatin1(wire::kEndConference), {});
}

void ConferaMeetView::retrieveParticipantsInfo(ParticipantsCompletion completion)
{
    if (state_ != State::Joined) {
        if (completion)
            completion({});
        return;
    }
    const int seq = nextSeq_++;
    pendingLists_.insert(seq, std::move(completion));
    send({ { QStringLiteral("op"), QStringLiteral("participants") }, { QStringLiteral("seq"), seq } });
}

void ConferaMeetView::sendCommand(const QString& name, const QVariantMap& body)
{
    send({ { QStringLiteral("op"), QStringLiteral("command") }, { QStringLiteral("name"), name },
        { QStringLiteral("body"), QJsonObject::fromVariantMap(body) } });
}

QVariantList ConferaMeetView::participants() const
{
    return model_->records();
}

bool ConferaMeetView::isCameraCapturing() const
{
    return camera_ && camera_->isRunning();
}

bool ConferaMeetView::isMicrophoneCapturing() const
{
    return voice_ ? voice_->isMicrophoneOpen() : microphone_ != nullptr;
}

void ConferaMeetView::startVoice(const QJsonObject& media)
{
    if (media.isEmpty())
        return;
    ConferenceMedia* backend = conferenceMedia(); // logs once why not
    if (!backend)
        return;
    VoiceRoute route;
    route.server = QUrl(str(media, "server"));
    route.room = media.value(QLatin1String("room")).toInteger();
    route.participant = media.value(QLatin1String("participant")).toInteger();
    mediaId_ = route.participant;
    route.pin = str(media, "pin");
    route.token = str(media, "token");
    route.display = options_.userInfo().displayName;
    route.muted = audioMuted_;
    // The join's own configuration first, as for every key of the conference.
    const auto setting = [this](const char* key) {
        const QVariant given = options_.configOverride(QLatin1String(key));
        return given.isValid() ? given.toString() : Config::instance().string(QLatin1String(key));
    };
    const VoiceDevices devices { setting("media.microphoneFile"), setting("media.speakerFile") };
    VoiceSession::Listener listener;
    listener.failed = [this](const QString&) {
        // Told later than the failure: the session may go here. The level is
        // measured as without a media room from now on.
        voice_.reset();
        updateCapture();
    };
    listener.level = [this](double level) { sendLevel(level); };
    listener.talking = [this](qint64 id, bool talking) { onTalking(id, talking); };
    voice_ = backend->joinVoice(route, devices, std::move(listener));
    lastLevel_ = -1;
    if (media.contains(QLatin1String("videoRoom")))
        startVideo(backend, route, media.value(QLatin1String("videoRoom")).toInteger());
}

void ConferaMeetView::startVideo(ConferenceMedia* backend, const VoiceRoute& voice, qint64 room)
{
    // The others know this participant's picture by its media id, which the
    // conference gave and told them; a picture under an id the conference
    // gave nobody here shows on no tile.
    const VideoRoute route { voice.server, room, voice.pin, QString::number(voice.participant), voice.token,
        voice.participant };
    VideoSession::Listener listener;
    listener.failed = [this](const QString&) { video_.reset(); };
    listener.frame = [this](qint64 feed, const QImage& frame) { model_->setPicture(speakers_.value(feed), frame); };
    listener.gone = [this](qint64 feed) { model_->setPicture(speakers_.value(feed), QImage()); };
    video_ = backend->joinVideo(route, !videoMuted_, std::move(listener));
    video_->setFeeds(cameras_);
}

void ConferaMeetView::setCamera(qint64 mediaId, bool on)
{
    if (cameras_.contains(mediaId) == on)
        return;
    if (on)
        cameras_.insert(mediaId);
    else
        cameras_.remove(mediaId);
    if (video_)
        video_->setFeeds(cameras_);
}

void ConferaMeetView::onTalking(qint64 mediaId, bool talking)
{
    const QString who = mediaId == mediaId_ ? participantId_ : speakers_.value(mediaId);
    if (who.isEmpty())
        return;
    talking_.removeAll(who);
    if (talking)
        talking_.append(who);
    const QString next = talking ? who : (dominant_ == who && !talking_.isEmpty() ? talking_.last() : dominant_);
    if (next == dominant_ || next.isEmpty())
        return;
    dominant_ = next;
    if (delegate_)
        delegate_->dominantSpeakerChanged({ { QStringLiteral("participantId"), next } });
}

void ConferaMeetView::sendLevel(double level)
{
    // Levels go out only when they move, to keep the line quiet.
    if (std::abs(level - lastLevel_) < 0.05)
        return;
    lastLevel_ = level;
    send({ { QStringLiteral("op"), QStringLiteral("level") }, { QStringLiteral("level"), level } });
}

void ConferaMeetView::updateCapture()
{
    const bool joined = state_ == State::Joined;
    if (joined && !videoMuted_ && !camera_) {
        // The join's own camera file first, as for the voice's files.
        const QVariant file = options_.configOverride(QStringLiteral("media.cameraFile"));
        camera_ = file.isValid() && !file.toString().isEmpty() ? media::FrameSource::fromFile(file.toString())
                                                               : media::FrameSource::create();
        connect(camera_.get(), &media::FrameSource::frameReady, this, [this](const QImage& frame) {
            localVideo_->setPixmap(QPixmap::fromImage(
                frame.scaled(localVideo_->size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)));
            if (video_)
                video_->sendFrame(frame);
        });
        camera_->start();
    } else if ((!joined || videoMuted_) && camera_) {
        camera_->stop();
        camera_.reset();
        localVideo_->clear();
    }
    if (video_)
        video_->setCameraOn(joined && !videoMuted_);
    if (voice_) {
        microphone_.reset();
        voice_->setMuted(audioMuted_);
    } else if (joined && !audioMuted_ && !microphone_) {
        lastLevel_ = -1;
        microphone_ = std::make_unique<MicrophoneTap>([this](double level) { sendLevel(level); });
    } else if ((!joined || audioMuted_) && microphone_) {
        microphone_.reset();
    }
    updateToolbar();
}

void ConferaMeetView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A card as small as picture-in-picture's holds the tiles only: its
    // controls would not fit beside each other, and a tap on the card brings
    // the full view back with them.
    const bool compact = width() < kCompactWidth;
    if (compact == compact_) {
        fitTiles();
        return;
    }
    compact_ = compact;
    for (QWidget* w : std::initializer_list<QWidget*> {
             subjectLabel_, localVideo_, micButton_, cameraButton_, pipButton_, hangUpButton_ })
        w->setVisible(!compact);
    // The card is looked at, not scrolled: no scroll bars over its tiles.
    const Qt::ScrollBarPolicy bars = compact ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    participantList_->setVerticalScrollBarPolicy(bars);
    participantList_->setHorizontalScrollBarPolicy(bars);
    updateMeetingNumber();
    layout()->setContentsMargins(compact ? QMargins(4, 4, 4, 4) : QMargins(12, 16, 12, 24));
    fitTiles();
}

void ConferaMeetView::fitTiles()
{
    // Full size, tiles keep their size and the list scrolls; on the card every
    // tile is seen whole: the largest side with which they all fit.
    int side = TileDelegate::kSize;
    if (compact_) {
        const QSize room = size().shrunkBy(layout()->contentsMargins());
        const int n = std::max(1, model_->rowCount());
        int best = 0;
        for (int columns = 1; columns <= n; ++columns) {
            const int rows = (n + columns - 1) / columns;
            best = std::max(best, std::min(room.width() / columns, room.height() / rows));
        }
        side = std::clamp(best, 1, TileDelegate::kSize);
    }
    auto* tiles = static_cast<TileDelegate*>(participantList_->itemDelegate());
    if (tiles->side() == side)
        return;
    tiles->setSide(side);
    // The list keeps the one size of its items: it reads it again.
    participantList_->setUniformItemSizes(false);
    participantList_->setUniformItemSizes(true);
    participantList_->doItemsLayout();
}

void ConferaMeetView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (state_ == State::Joined)
        ConferaMeet::sharedInstance()->setActiveView(this);
}

} // namespace conference
