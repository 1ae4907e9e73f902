// Pictures through the media server's video room: each participant's camera
// file is a test pattern of known colours, and every other participant's tile
// must show those colours; camera off shows the tile's placeholder at once.
// A kicked participant reaches nobody, whatever its app does; a media server
// that goes away and comes back brings back the voices and pictures.
#include "ConferenceToken.h"
#include "FakeConferenceServer.h"
#include "JanusServer.h"
#include "MediaServerSuite.h"
#include "OwnNetwork.h"
#include "PictureFiles.h"
#include "SoundFiles.h"
#include "conference/ConferaMeetView.h"
#include "conference/ConferenceMedia.h"
#include "conference/ConferenceWire.h"
#include "harness/TestSupport.h"
#include "ui/HostPalette.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QImage>
#include <QJsonDocument>
#include <QListView>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>

namespace {

// Before main, while the program has one thread.
QString networkProblem;
const bool kInOwnNetwork = ownnetwork::enterLoopbackOnlyNetwork(&networkProblem);

using View = conference::ConferaMeetView;
using picturefiles::Quarters;
using picturefiles::shows;

// The tile of the one other participant, as the view draws it now.
QImage tileOf(View& view)
{
    auto* list = view.findChild<QListView*>(QStringLiteral("conferaMeetView.participants"));
    if (!list || list->model()->rowCount() != 1)
        return {};
    const QRect tile = list->visualRect(list->model()->index(0, 0));
    return list->viewport()->grab().toImage().copy(tile);
}

// Every tile of the view as it draws them now, by the participant's name.
std::map<QString, QImage> tilesOf(View& view)
{
    std::map<QString, QImage> tiles;
    auto* list = view.findChild<QListView*>(QStringLiteral("conferaMeetView.participants"));
    if (!list)
        return tiles;
    const QImage all = list->viewport()->grab().toImage();
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        tiles[index.data().toString()] = all.copy(list->visualRect(index));
    }
    return tiles;
}

bool showsPlaceholder(const QImage& tile)
{
    return picturefiles::plain(tile, hostpalette::slate20);
}

// The last half second of a speaker file, when it holds that much.
std::vector<double> lastHalfSecond(const QString& file)
{
    QString problem;
    std::vector<double> s = soundfiles::samples(file, &problem);
    const size_t window = soundfiles::kRate / 2;
    return s.size() < window ? std::vector<double>() : std::vector<double>(s.end() - window, s.end());
}

// The loudest frequency of the last half second of a speaker file (0 before).
double loudestOf(const QString& file)
{
    const std::vector<double> s = lastHalfSecond(file);
    return s.empty() ? 0 : soundfiles::peak(s, 0, s.size());
}

// Whether the last half second of a speaker file holds `hz` as loud as the
// room's other voice at `otherHz`, or (heard false) no more than what a codec
// leaves of a tone that is not there.
bool hearsOver(const QString& file, double hz, double otherHz, bool heard = true)
{
    const std::vector<double> s = lastHalfSecond(file);
    if (s.empty())
        return false;
    const double tone = soundfiles::power(s, 0, s.size(), hz);
    const double other = soundfiles::power(s, 0, s.size(), otherHz);
    return heard ? tone * 20 > other && other * 20 > tone : tone * 20 < other;
}

// Runs until the speaker file holds `seconds` more of sound than now.
bool growsBy(const QString& file, double seconds)
{
    QString problem;
    const size_t start = soundfiles::samples(file, &problem).size();
    return testsupport::runUntil(
        [&] { return soundfiles::samples(file, &problem).size() >= start + size_t(seconds * soundfiles::kRate); },
        10000);
}

// A participant that speaks the conference's line itself and runs its voice
// and camera straight from the media backend, as an app that ignores what the
// conference says would: kicked, it keeps both going, and whenever the media
// rooms drop them it joins again with what it was told at its join. It takes
// the pictures of the cameras the conference said were on, as the app does.
// One that claims another's picture publishes under that one's display and,
// when told to, that one's media id.
struct Claim {
    QString display; // the display it publishes under; its own when empty
    qint64 feed = -1; // the id it publishes under; its own when -1, the room's choice when 0
};

class StubbornParticipant {
    using ConferenceMedia = conference::ConferenceMedia;

public:
    StubbornParticipant(quint16 port, const QString& room, const QString& name, const QString& mic, const QString& ear,
        const QImage& camera, const Claim& claim = {})
        : claim_(claim)
        , room_(room)
        , name_(name)
        , devices_ { mic, ear }
        , camera_(camera)
    {
        QObject::connect(&line_, &QTcpSocket::connected, &line_, [this] {
            line_.write(conference::wire::line({ { QStringLiteral("op"), QStringLiteral("join") },
                { QStringLiteral("room"), room_ }, { QStringLiteral("displayName"), name_ },
                { QStringLiteral("audioMuted"), false }, { QStringLiteral("videoMuted"), false } }));
        });
        QObject::connect(&line_, &QTcpSocket::readyRead, &line_, [this] { onLine(); });
        QObject::connect(&frames_, &QTimer::timeout, &line_, [this] {
            if (video_)
                video_->sendFrame(camera_);
        });
        line_.connectToHost(QHostAddress::LocalHost, port);
    }

    QString participantId;
    QString display; // its pictures' name in the video room
    bool kicked = false;
    int mediaJoins = 0; // voices and pictures joined, the first ones counted
    std::map<QString, int> frames; // received, by display
    std::map<QString, QImage> lastFrame;
    QStringList gone;

    bool isHeard() const { return voice_ && voice_->isJoined(); }
    bool isPublishing() const { return video_ && video_->isPublishing(); }

private:
    void onLine()
    {
        while (line_.canReadLine()) {
            const QJsonObject e = QJsonDocument::fromJson(line_.readLine()).object();
            const QString ev = e.value(QLatin1String("ev")).toString();
            if (ev == QLatin1String("joined")) {
                participantId = e.value(QLatin1String("participantId")).toString();
                startMedia(e.value(QLatin1String("media")).toObject());
            } else if (ev == QLatin1String("kicked")) {
                kicked = true; // and nothing else
            } else if (ev == QLatin1String("participantJoined")) {
                const qint64 media = e.value(QLatin1String("mediaId")).toInteger();
                mediaIds_[e.value(QLatin1String("participantId")).toString()] = media;
                setCamera(media, !e.value(QLatin1String("videoMuted")).toBool(true));
            } else if (ev == QLatin1String("videoMuted")) {
                const auto it = mediaIds_.find(e.value(QLatin1String("participantId")).toString());
                if (it != mediaIds_.end())
                    setCamera(it->second, !e.value(QLatin1String("muted")).toBool());
            } else if (ev == QLatin1String("participantLeft")) {
                const auto it = mediaIds_.find(e.value(QLatin1String("participantId")).toString());
                if (it != mediaIds_.end())
                    setCamera(it->second, false);
            }
        }
    }
    void startMedia(const QJsonObject& media)
    {
        ConferenceMedia* backend = conference::conferenceMedia();
        ASSERT_TRUE(backend);
        voiceRoute_.server = QUrl(media.value(QLatin1String("server")).toString());
        voiceRoute_.room = media.value(QLatin1String("room")).toInteger();
        voiceRoute_.participant = media.value(QLatin1String("participant")).toInteger();
        voiceRoute_.pin = media.value(QLatin1String("pin")).toString();
        voiceRoute_.token = media.value(QLatin1String("token")).toString();
        voiceRoute_.display = name_;
        display = QString::number(voiceRoute_.participant);
        videoRoute_ = { voiceRoute_.server, media.value(QLatin1String("videoRoom")).toInteger(), voiceRoute_.pin,
            claim_.display.isEmpty() ? display : claim_.display, voiceRoute_.token,
            claim_.feed < 0 ? voiceRoute_.participant : claim_.feed };
        joinVoice(backend);
        joinVideo(backend);
        frames_.start(100);
    }
    void joinVoice(ConferenceMedia* backend)
    {
        ++mediaJoins;
        conference::VoiceSession::Listener listener;
        listener.failed = [this, backend](const QString&) { later([this, backend] { joinVoice(backend); }); };
        voice_ = backend->joinVoice(voiceRoute_, devices_, std::move(listener));
    }
    void joinVideo(ConferenceMedia* backend)
    {
        ++mediaJoins;
        conference::VideoSession::Listener listener;
        listener.failed = [this, backend](const QString&) { later([this, backend] { joinVideo(backend); }); };
        listener.frame = [this](qint64 feed, const QImage& frame) {
            ++frames[QString::number(feed)];
            lastFrame[QString::number(feed)] = frame;
        };
        listener.gone = [this](qint64 feed) { gone << QString::number(feed); };
        video_ = backend->joinVideo(videoRoute_, true, std::move(listener));
        video_->setFeeds(cameras_);
    }
    void setCamera(qint64 media, bool on)
    {
        if (on)
            cameras_.insert(media);
        else
            cameras_.remove(media);
        if (video_)
            video_->setFeeds(cameras_);
    }
    // The failed session is told from its own event: it goes later.
    void later(std::function<void()> fn) { QTimer::singleShot(0, &line_, std::move(fn)); }

    Claim claim_;
    QString room_;
    QString name_;
    conference::VoiceDevices devices_;
    QImage camera_;
    conference::VoiceRoute voiceRoute_;
    conference::VideoRoute videoRoute_;
    std::map<QString, qint64> mediaIds_; // by participant
    QSet<qint64> cameras_;
    std::unique_ptr<conference::VoiceSession> voice_;
    std::unique_ptr<conference::VideoSession> video_;
    QTimer frames_;
    QTcpSocket line_; // last: its events reach nothing that has gone
};

class ConferenceVideoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { suite_.start(kInOwnNetwork, networkProblem); }
    static void TearDownTestSuite() { suite_.stop(); }
    void SetUp() override
    {
        if (!suite_.skip.isEmpty())
            GTEST_SKIP() << suite_.skip.toStdString();
        janus_ = suite_.janus;
        ASSERT_TRUE(dir_.isValid());
        server_.setMediaServer(janus_->webSocketUrl(), janus_->httpUrl(), janus_->adminKey());
        ASSERT_TRUE(server_.listen());
    }

    QString micOf(const QString& name, double hz)
    {
        const QString mic = dir_.filePath(name + QStringLiteral("-mic.wav"));
        testsupport::writeFile(mic, soundfiles::tone(hz));
        return mic;
    }
    QString earOf(const QString& name) const { return dir_.filePath(name + QStringLiteral("-ear.wav")); }

    std::unique_ptr<View> join(const QString& name, const Quarters& camera, double hz = 440, bool host = false)
    {
        const QString picture = dir_.filePath(name + QStringLiteral("-camera.png"));
        EXPECT_TRUE(picturefiles::pattern(camera).save(picture));
        conference::ConferaMeetConferenceOptions::Builder options;
        options.setServerURL(QUrl(server_.serverUrl()))
            .setRoom(QStringLiteral("pictures"))
            .setUserInfo({ name, name + QStringLiteral("@tolvana.app"), {} })
            .setVideoMuted(false)
            .setConfigOverride(QStringLiteral("media.cameraFile"), picture)
            .setConfigOverride(QStringLiteral("media.microphoneFile"), micOf(name, hz))
            .setConfigOverride(QStringLiteral("media.speakerFile"), earOf(name));
        if (host)
            options.setToken(
                fakeconference::signToken({ QStringLiteral("pictures"), QStringLiteral("1"), name, QString(), true },
                    fakeconference::kLoopbackTokenSecret));
        auto view = std::make_unique<View>();
        view->resize(390, 700);
        view->show();
        view->join(options.build());
        return view;
    }

    std::unique_ptr<StubbornParticipant> stubborn(
        const QString& name, const Quarters& camera, double hz, const Claim& claim = {})
    {
        return std::make_unique<StubbornParticipant>(server_.port(), QStringLiteral("pictures"), name, micOf(name, hz),
            earOf(name), picturefiles::pattern(camera), claim);
    }

    // The media id the conference gave the participant of that name.
    qint64 mediaIdOf(const QString& name) const
    {
        for (const auto* m : server_.members(QStringLiteral("pictures")))
            if (m->displayName == name)
                return m->mediaId;
        return 0;
    }

    std::string janusLog() const { return janus_->output().right(3000).toStdString(); }

    static inline mediaserversuite::Suite suite_;
    janusserver::JanusServer* janus_ = nullptr;
    QTemporaryDir dir_;
    fakeconference::FakeConferenceServer server_;
};

// Each sees the other's camera in the other's tile; A's camera off shows B
// the placeholder at once and releases A's camera; on again, the picture is
// back; A gone, A's tile goes with A's camera.
TEST_F(ConferenceVideoTest, EachTileShowsThatParticipantsCameraUntilItGoesOff)
{
    const Quarters adaColours { QColor(230, 30, 30), QColor(30, 200, 40), QColor(30, 40, 220), QColor(240, 240, 240) };
    const Quarters bobColours { QColor(240, 220, 20), QColor(220, 30, 220), QColor(20, 210, 220), QColor(20, 20, 20) };
    const auto ada = join(QStringLiteral("ada"), adaColours);
    const auto bob = join(QStringLiteral("bob"), bobColours);
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return ada->state() == View::State::Joined && bob->state() == View::State::Joined; }));
    QElapsedTimer sinceJoined;
    sinceJoined.start();
    EXPECT_TRUE(testsupport::runUntil([&] { return shows(tileOf(*bob), adaColours); }, 15000)) << janusLog();
    RecordProperty("firstPictureMs", int(sinceJoined.elapsed()));
    EXPECT_TRUE(testsupport::runUntil([&] { return shows(tileOf(*ada), bobColours); }, 15000)) << janusLog();
    testsupport::screenshot(bob.get(), QStringLiteral("conference-video-bob-sees-ada"));

    // The conference says so before the picture's stream has ended.
    ada->setVideoMuted(true);
    EXPECT_FALSE(ada->isCameraCapturing());
    EXPECT_TRUE(testsupport::runUntil([&] { return showsPlaceholder(tileOf(*bob)); }, 2000));
    testsupport::screenshot(bob.get(), QStringLiteral("conference-video-ada-camera-off"));
    EXPECT_TRUE(shows(tileOf(*ada), bobColours)) << "Bob's picture stays";

    ada->setVideoMuted(false);
    EXPECT_TRUE(ada->isCameraCapturing());
    sinceJoined.restart();
    EXPECT_TRUE(testsupport::runUntil([&] { return shows(tileOf(*bob), adaColours); }, 15000)) << janusLog();
    RecordProperty("cameraOnToPictureMs", int(sinceJoined.elapsed()));

    ada->leave();
    EXPECT_FALSE(ada->isCameraCapturing());
    EXPECT_TRUE(testsupport::runUntil([&] { return tileOf(*bob).isNull(); }));
    EXPECT_TRUE(bob->isCameraCapturing());
}

// Each picture's connection the media server holds for a watcher: the
// video room's subscriber handles, as its admin API lists them.
std::vector<std::pair<qint64, qint64>> subscriberHandles(const janusserver::JanusServer& janus)
{
    std::vector<std::pair<qint64, qint64>> found;
    const auto admin = [&](QJsonObject request) {
        request.insert(QStringLiteral("admin_secret"), janus.adminKey());
        request.insert(QStringLiteral("transaction"), QStringLiteral("t"));
        return janusserver::postJanus(janus.adminUrl(), request).value_or(QJsonObject());
    };
    for (const QJsonValue& session : admin({ { "janus", "list_sessions" } }).value("sessions").toArray()) {
        const QJsonObject handles = admin({ { "janus", "list_handles" }, { "session_id", session.toInteger() } });
        for (const QJsonValue& handle : handles.value("handles").toArray()) {
            const QJsonObject info = admin({ { "janus", "handle_info" }, { "session_id", session.toInteger() },
                                               { "handle_id", handle.toInteger() } })
                                         .value("info")
                                         .toObject();
            if (info.value("plugin").toString() == QLatin1String("janus.plugin.videoroom")
                && info.value("plugin_specific").toObject().value("type").toString() == QLatin1String("subscriber"))
                found.emplace_back(session.toInteger(), handle.toInteger());
        }
    }
    return found;
}

// A picture whose connection is lost while its camera stays on (the media
// server ends it, as a connection that could not be kept on a slow network
// ends) comes back on its own: the watcher asks for it again.
TEST_F(ConferenceVideoTest, APictureWhoseConnectionIsLostComesBackWhileItsCameraIsOn)
{
    const Quarters adaColours { QColor(230, 30, 30), QColor(30, 200, 40), QColor(30, 40, 220), QColor(240, 240, 240) };
    const Quarters bobColours { QColor(240, 220, 20), QColor(220, 30, 220), QColor(20, 210, 220), QColor(20, 20, 20) };
    // A media server of its own, with its admin API, which ends connections.
    janusserver::JanusServer janus;
    janus.setTokensRequired(true);
    QString why;
    ASSERT_TRUE(janus.start(&why)) << why.toStdString();
    janus_ = &janus;
    server_.setMediaServer(janus.webSocketUrl(), janus.httpUrl(), janus.adminKey(), janus.adminUrl());
    const auto ada = join(QStringLiteral("ada"), adaColours);
    const auto bob = join(QStringLiteral("bob"), bobColours);
    ASSERT_TRUE(testsupport::runUntil([&] { return shows(tileOf(*bob), adaColours); }, 15000)) << janusLog();
    const auto subscribers = subscriberHandles(*janus_);
    ASSERT_FALSE(subscribers.empty()) << janusLog();
    for (const auto& [session, handle] : subscribers)
        ASSERT_TRUE(janusserver::postJanus(janus_->adminUrl(),
            { { "janus", "hangup_webrtc" }, { "session_id", session }, { "handle_id", handle },
                { "admin_secret", janus_->adminKey() }, { "transaction", "t" } }))
            << janusLog();
    EXPECT_TRUE(testsupport::runUntil([&] { return !shows(tileOf(*bob), adaColours); }, 15000))
        << "the picture's connection did not end";
    EXPECT_TRUE(testsupport::runUntil([&] { return shows(tileOf(*bob), adaColours); }, 15000))
        << "Ada's picture did not come back: " << janusLog();
    EXPECT_TRUE(shows(tileOf(*ada), bobColours)
        || testsupport::runUntil([&] { return shows(tileOf(*ada), bobColours); }, 15000));
}

// A kicked participant whose app ignores the kick, keeps its voice and camera
// going and joins the media rooms again with what it was told: from the kick
// on, none of its picture or voice reaches the one who stays, and it sees
// nothing of the room either.
TEST_F(ConferenceVideoTest, AKickedParticipantThatIgnoresTheKickReachesNobody)
{
    const Quarters hostColours { QColor(230, 30, 30), QColor(30, 200, 40), QColor(30, 40, 220), QColor(240, 240, 240) };
    const Quarters stayColours { QColor(240, 220, 20), QColor(220, 30, 220), QColor(20, 210, 220), QColor(20, 20, 20) };
    const Quarters kickedColours { QColor(250, 140, 20), QColor(20, 20, 120), QColor(120, 250, 120),
        QColor(130, 0, 40) };
    const auto host = join(QStringLiteral("host"), hostColours, 880, true);
    ASSERT_TRUE(testsupport::runUntil([&] { return host->state() == View::State::Joined; }));
    const auto stays = stubborn(QStringLiteral("stays"), stayColours, 660);
    const auto kicked = stubborn(QStringLiteral("kicked"), kickedColours, 440);
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
            return shows(stays->lastFrame[kicked->display], kickedColours)
                && shows(kicked->lastFrame[stays->display], stayColours);
        },
        15000))
        << janusLog();
    const QString ear = earOf(QStringLiteral("stays"));
    ASSERT_TRUE(testsupport::runUntil([&] { return hearsOver(ear, 440, 880); }, 10000)) << janusLog();
    const int joinsBefore = kicked->mediaJoins;

    host->sendCommand(QLatin1String(conference::wire::kKickParticipant),
        { { QStringLiteral("participantId"), kicked->participantId } });
    ASSERT_TRUE(testsupport::runUntil([&] { return kicked->kicked; }));
    EXPECT_TRUE(testsupport::runUntil([&] { return stays->gone.contains(kicked->display); })) << janusLog();
    const int framesAfterKick = stays->frames[kicked->display];
    const int seenByKicked = kicked->frames[stays->display];
    // A second and a half of the room while it tries to come back in.
    ASSERT_TRUE(growsBy(ear, 1.5));
    EXPECT_TRUE(hearsOver(ear, 440, 880, false)) << "the kicked one's voice is out of the mix";
    EXPECT_EQ(stays->frames[kicked->display], framesAfterKick) << "no picture of the kicked one after its feed ended";
    EXPECT_LE(kicked->frames[stays->display], seenByKicked + 1) << "the kicked one sees no more of the room";
    EXPECT_GT(kicked->mediaJoins, joinsBefore) << "it tried to come back";
    EXPECT_FALSE(kicked->isHeard());
    EXPECT_FALSE(kicked->isPublishing());
    EXPECT_EQ(host->state(), View::State::Joined);
}

// The media server goes away in a meeting and comes back at the same address:
// the tiles show the placeholder meanwhile, and then each one's voice and
// picture are back by themselves, in the meeting that went on.
TEST_F(ConferenceVideoTest, VoicesAndPicturesComeBackWhenTheMediaServerDoes)
{
    server_.setMediaCheckInterval(100);
    const Quarters adaColours { QColor(230, 30, 30), QColor(30, 200, 40), QColor(30, 40, 220), QColor(240, 240, 240) };
    const Quarters bobColours { QColor(240, 220, 20), QColor(220, 30, 220), QColor(20, 210, 220), QColor(20, 20, 20) };
    const auto ada = join(QStringLiteral("ada"), adaColours, 440);
    const auto bob = join(QStringLiteral("bob"), bobColours, 880);
    const QString adaEar = earOf(QStringLiteral("ada"));
    const QString bobEar = earOf(QStringLiteral("bob"));
    const auto eachSeesAndHearsTheOther = [&] {
        return shows(tileOf(*bob), adaColours) && shows(tileOf(*ada), bobColours) && loudestOf(bobEar) == 440
            && loudestOf(adaEar) == 880;
    };
    ASSERT_TRUE(testsupport::runUntil(eachSeesAndHearsTheOther, 15000)) << janusLog();

    testsupport::LogCapture log;
    QString problem;
    const size_t adaHeard = soundfiles::samples(adaEar, &problem).size();
    const size_t bobHeard = soundfiles::samples(bobEar, &problem).size();
    janus_->stop();
    EXPECT_TRUE(
        testsupport::runUntil([&] { return showsPlaceholder(tileOf(*bob)) && showsPlaceholder(tileOf(*ada)); }));
    // Each voice is joined again while the server is away.
    EXPECT_TRUE(testsupport::runUntil([&] {
        return log.contains(QStringLiteral("voice: joining again"))
            && log.contains(QStringLiteral("pictures: joining again"));
    }));
    QString why;
    ASSERT_TRUE(janus_->start(&why)) << why.toStdString();
    QElapsedTimer back;
    back.start();
    EXPECT_TRUE(testsupport::runUntil(eachSeesAndHearsTheOther, 20000)) << janusLog();
    RecordProperty("backMs", int(back.elapsed()));
    // What each heard before is still in its speaker file, the rest after it.
    EXPECT_GT(soundfiles::samples(adaEar, &problem).size(), adaHeard);
    EXPECT_GT(soundfiles::samples(bobEar, &problem).size(), bobHeard);
    EXPECT_EQ(ada->state(), View::State::Joined);
    EXPECT_EQ(bob->state(), View::State::Joined);
}

// Ada and Bob, and an impostor who poses as Ada, by their cameras' colours.
const Quarters kAda { QColor(230, 30, 30), QColor(30, 200, 40), QColor(30, 40, 220), QColor(240, 240, 240) };
const Quarters kBob { QColor(240, 220, 20), QColor(220, 30, 220), QColor(20, 210, 220), QColor(20, 20, 20) };
const Quarters kMallory { QColor(250, 140, 20), QColor(20, 20, 120), QColor(120, 250, 120), QColor(130, 0, 40) };

// A participant with a seat in the room publishes its camera under another's
// display, or under another's display and media id: the others know whose a
// picture is by the media id the conference gave and told them, so no tile
// but the impostor's own ever shows the impostor's colours, and the one it
// poses as keeps her picture on her tile.
TEST_F(ConferenceVideoTest, APictureUnderAnothersNameShowsOnNoOneElsesTile)
{
    const auto ada = join(QStringLiteral("ada"), kAda, 440);
    const auto bob = join(QStringLiteral("bob"), kBob, 880);
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
            return shows(tilesOf(*bob)[QStringLiteral("ada")], kAda)
                && shows(tilesOf(*ada)[QStringLiteral("bob")], kBob);
        },
        15000))
        << janusLog();
    const qint64 adaId = mediaIdOf(QStringLiteral("ada"));
    ASSERT_NE(adaId, 0);

    const struct {
        const char* poses;
        Claim claim;
    } cases[] = {
        { "Ada's display", { QString::number(adaId), -1 } },
        { "Ada's display and media id", { QString::number(adaId), adaId } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.poses);
        const auto mallory = stubborn(QStringLiteral("mallory"), kMallory, 660, c.claim);
        ASSERT_TRUE(testsupport::runUntil([&] { return tilesOf(*bob).count(QStringLiteral("mallory")) > 0; }));
        // Three seconds of the others' screens once it publishes, or tries to.
        testsupport::runUntil([&] { return mallory->isPublishing(); }, 5000);
        QStringList misshown;
        testsupport::runUntil(
            [&] {
                for (View* view : { ada.get(), bob.get() })
                    for (const auto& [name, tile] : tilesOf(*view))
                        if (name != QLatin1String("mallory") && shows(tile, kMallory) && !misshown.contains(name))
                            misshown << name;
                return false;
            },
            3000);
        EXPECT_TRUE(misshown.isEmpty()) << "tiles that showed the impostor's picture: "
                                        << misshown.join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(shows(tilesOf(*bob)[QStringLiteral("ada")], kAda)) << "Ada's tile keeps her picture";
    }
}

// An impostor takes Ada's media id while her camera is off: nobody's tile
// shows it meanwhile, and as she turns her camera on the conference takes the
// impostor's picture out of the room, so that hers comes back under her id
// and Bob's tile of her shows her and never the impostor.
TEST_F(ConferenceVideoTest, ACameraTurnedOnTakesBackItsIdFromWhoeverHeldIt)
{
    const auto ada = join(QStringLiteral("ada"), kAda, 440);
    const auto bob = join(QStringLiteral("bob"), kBob, 880);
    ASSERT_TRUE(testsupport::runUntil([&] { return shows(tilesOf(*bob)[QStringLiteral("ada")], kAda); }, 15000))
        << janusLog();
    ada->setVideoMuted(true);
    ASSERT_TRUE(testsupport::runUntil([&] { return showsPlaceholder(tilesOf(*bob)[QStringLiteral("ada")]); }));
    const qint64 adaId = mediaIdOf(QStringLiteral("ada"));
    const auto mallory = stubborn(QStringLiteral("mallory"), kMallory, 660, { QString::number(adaId), adaId });
    ASSERT_TRUE(testsupport::runUntil([&] { return mallory->isPublishing(); }, 15000)) << janusLog();

    ada->setVideoMuted(false);
    QElapsedTimer on;
    on.start();
    bool impostorShown = false;
    const bool back = testsupport::runUntil(
        [&] {
            const QImage tile = tilesOf(*bob)[QStringLiteral("ada")];
            impostorShown = impostorShown || shows(tile, kMallory);
            return shows(tile, kAda);
        },
        15000);
    EXPECT_TRUE(back) << janusLog();
    RecordProperty("cameraOnToPictureMs", int(on.elapsed()));
    EXPECT_FALSE(impostorShown) << "Bob's tile of Ada showed the impostor";
    // And it stays hers while the impostor keeps trying.
    testsupport::runUntil(
        [&] {
            impostorShown = impostorShown || shows(tilesOf(*bob)[QStringLiteral("ada")], kMallory);
            return false;
        },
        2000);
    EXPECT_FALSE(impostorShown) << "Bob's tile of Ada showed the impostor";
    EXPECT_TRUE(shows(tilesOf(*bob)[QStringLiteral("ada")], kAda));
}

// While Ada's camera is off, an impostor publishes under her media id: the
// conference takes its picture out of the room as it appears, again and again
// while it tries, and a participant's media library receives nothing under her
// id meanwhile, as the conference said her camera is off.
TEST_F(ConferenceVideoTest, APictureUnderTheIdOfACameraThatIsOffReachesNobody)
{
    const auto ada = join(QStringLiteral("ada"), kAda, 440);
    const auto bob = stubborn(QStringLiteral("bob"), kBob, 880);
    ASSERT_TRUE(testsupport::runUntil([&] { return !bob->display.isEmpty(); }));
    const QString adaId = QString::number(mediaIdOf(QStringLiteral("ada")));
    ASSERT_TRUE(testsupport::runUntil([&] { return shows(bob->lastFrame[adaId], kAda); }, 15000)) << janusLog();
    ada->setVideoMuted(true);
    ASSERT_TRUE(testsupport::runUntil([&] { return bob->gone.contains(adaId); })) << janusLog();
    const int framesOfAda = bob->frames[adaId];

    const auto mallory = stubborn(QStringLiteral("mallory"), kMallory, 660, { adaId, adaId.toLongLong() });
    ASSERT_TRUE(testsupport::runUntil([&] { return mallory->isPublishing(); }, 15000)) << janusLog();
    const int before = server_.strangersTakenOut();
    EXPECT_TRUE(testsupport::runUntil([&] { return server_.strangersTakenOut() >= before + 2; }, 20000))
        << "the impostor's picture is taken out each time it comes back";
    EXPECT_EQ(bob->frames[adaId], framesOfAda) << "Bob's library received the impostor's picture under Ada's id";
    EXPECT_FALSE(shows(bob->lastFrame[adaId], kMallory));
}

// The threads of this process that run a pipeline's stream (GStreamer names
// them after their element and pad, "nicesrc0:src") or feed a microphone.
QStringList streamThreads()
{
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QString name = QString::fromUtf8(comm.readAll()).trimmed();
        if (name.contains(QLatin1Char(':')) || name == QLatin1String("voice mic"))
            names << name;
    }
    return names;
}

// What the program below does with its call before it ends ("ended", "open").
const char* const kCallAtExit = "TOLVANA_CALL_AT_EXIT";
// The call the program below keeps open as it ends; reachable, not leaked.
StubbornParticipant* callOpenAtExit = nullptr;

// The program's part of the test below, run by it as a program of its own:
// a call with pictures and voices both ways (the connections' encryption
// ran), ended, or left open, as the program ends. As the process's clean-up
// starts, no thread of a stream is left; else the program fails.
TEST_F(ConferenceVideoTest, ACallAtTheProgramsEnd)
{
    const QByteArray mode = qgetenv(kCallAtExit);
    if (mode.isEmpty())
        GTEST_SKIP() << "run by AProgramStopsEveryStreamOfItsCallsBeforeItEnds";
    auto ada = join(QStringLiteral("ada"), kAda, 440);
    auto bob = stubborn(QStringLiteral("bob"), kBob, 880);
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return shows(tilesOf(*ada)[QStringLiteral("bob")], kBob) && !bob->frames.empty(); }, 15000))
        << janusLog();
    ASSERT_FALSE(streamThreads().isEmpty()) << "the streams run on threads of their own names";
    // After the application object went (with what it stops) and before
    // OpenSSL's clean-up, which registered itself before this.
    std::atexit([] {
        const QStringList left = streamThreads();
        if (left.isEmpty())
            return;
        std::fprintf(stderr, "threads of streams left at exit: %s\n", qPrintable(left.join(QStringLiteral(", "))));
        std::fflush(stderr);
        std::_Exit(3);
    });
    ada.reset();
    if (mode == "open")
        callOpenAtExit = bob.release();
    else
        bob.reset();
}

// A program ends after its calls ended, or with one still open (the app quit
// during a call): every pipeline has stopped and every thread of its streams
// is joined before the process cleans up, so that no stream's thread ends
// while OpenSSL's clean-up frees its state. Under the sanitizers the program
// also ends without a report.
TEST_F(ConferenceVideoTest, AProgramStopsEveryStreamOfItsCallsBeforeItEnds)
{
    for (const char* mode : { "ended", "open" }) {
        SCOPED_TRACE(mode);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(kCallAtExit), QLatin1String(mode));
        program.setProcessEnvironment(environment);
        program.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_filter=ConferenceVideoTest.ACallAtTheProgramsEnd") });
        ASSERT_TRUE(program.waitForFinished(180000)) << "the program did not end";
        const QByteArray out = program.readAllStandardOutput();
        const QByteArray err = program.readAllStandardError();
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test") && !out.contains("SKIPPED")) << out.right(3000).toStdString();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << err.right(6000).toStdString();
        EXPECT_FALSE(err.contains("Sanitizer")) << err.right(6000).toStdString();
    }
}

} // namespace
