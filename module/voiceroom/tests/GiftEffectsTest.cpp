#include "harness/TestSupport.h"
#include "shell/AppStrings.h"
#include "voiceroom/GiftEffectPainters.h"
#include "voiceroom/VoiceRoomBgEffect.h"
#include "voiceroom/VoiceRoomGiftOverlay.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace voiceroom;

namespace {

VoiceRoomGiftEvent gift(const char* giftId, const char* sender, qint64 ts, qint64 count = 1, const char* receiver = "r")
{
    VoiceRoomGiftEvent e;
    e.giftId = QLatin1String(giftId);
    e.userId = QLatin1String(sender);
    e.receiverId = QLatin1String(receiver);
    e.ts = ts;
    e.count = count;
    e.id = ts + 1;
    return e;
}

QImage frame(const std::function<void(QPainter&, QSizeF)>& paint)
{
    QImage image(200, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p, QSizeF(200, 300));
    return image;
}

} // namespace

TEST(GiftQueue, MergesRepeatsAndKeepsArrivalOrder)
{
    VoiceRoomGiftQueue q;
    q.enqueue(gift("flower", "a", 0));
    ASSERT_TRUE(q.current());
    EXPECT_EQ(q.playSerial(), 1);
    q.enqueue(gift("flower", "a", 2499)); // merges into the playing one
    q.enqueue(gift("flower", "a", 4998)); // the window slid with the last merge
    EXPECT_EQ(q.current()->count, 3);
    EXPECT_EQ(q.current()->ts, 0);
    EXPECT_TRUE(q.queue().isEmpty());
    q.enqueue(gift("flower", "a", 7498)); // 2500 after the newest: its own event
    q.enqueue(gift("flower", "b", 7500)); // another sender
    q.enqueue(gift("flower", "a", 7600)); // not last in the queue: cannot merge
    q.enqueue(gift("flower", "a", 7590)); // older, yet within the window of the last
    q.enqueue(gift("unknown", "a", 7700)); // outside the catalogue: dropped
    ASSERT_EQ(q.queue().size(), 3);
    EXPECT_EQ(q.queue()[2].count, 2);
    EXPECT_EQ(q.queue()[2].ts, 7590);
    EXPECT_EQ(q.queue()[2].coinCost, 0);

    q.playNext(); // replays nothing: the queue goes first
    EXPECT_EQ(q.current()->userId, "a");
    EXPECT_EQ(q.current()->ts, 7498);
    q.playNext();
    EXPECT_EQ(q.current()->userId, "b");
    q.playNext();
    EXPECT_EQ(q.current()->count, 2);
    q.playNext();
    EXPECT_FALSE(q.current());

    EXPECT_EQ(VoiceRoomGiftQueue::withMoreCount(gift("flower", "a", 0, 99990), 20).count, 99999);
    EXPECT_EQ(VoiceRoomGiftQueue::withMoreCount(gift("flower", "a", 0, -5), 1).count, 1);
}

TEST(GiftQueue, AFloodKeepsOnlyTheNewestWaiting)
{
    VoiceRoomGiftQueue q;
    for (int i = 0; i < 200; ++i)
        q.enqueue(gift("coffee", QByteArray::number(i).constData(), i * 10));
    EXPECT_EQ(q.current()->userId, "0");
    EXPECT_EQ(q.queue().size(), VoiceRoomGiftQueue::kMaxQueued);
    EXPECT_EQ(q.queue().last().userId, "199");
}

TEST(GiftOverlay, PlaysEffectsInOrderAndReplaysAGrownComboInVirtualTime)
{
    testsupport::VirtualTime time;
    VoiceRoomGiftOverlayController controller;
    auto overlay = std::make_unique<VoiceRoomGiftOverlay>(&controller);
    overlay->resize(390, 844);
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));

    controller.enqueue(gift("flower", "a", 1000));
    controller.enqueue(gift("rocket", "b", 1100));
    time.advance(1000);
    controller.enqueue(gift("flower", "a", 2000)); // a combo while it plays
    EXPECT_EQ(overlay->queue().current()->count, 2);
    EXPECT_EQ(overlay->queue().playSerial(), 1);

    time.advance(1500); // the emoji burst (2400 ms) has ended: the rocket goes next
    EXPECT_EQ(overlay->queue().current()->giftId, "rocket");
    EXPECT_EQ(overlay->queue().playSerial(), 2);
    time.advance(5300);
    EXPECT_FALSE(overlay->queue().current()) << "the rocket ran 5200 ms and nothing else waits";

    // A repeat merged while its effect runs plays once more with the count.
    controller.enqueue(gift("mic", "c", 10000));
    controller.enqueue(gift("mic", "c", 10100));
    time.advance(2500);
    EXPECT_EQ(overlay->queue().playSerial(), 4);
    EXPECT_EQ(overlay->queue().current()->count, 2);
    time.advance(2500);
    EXPECT_FALSE(overlay->queue().current());

    // A newer overlay keeps its binding when the older one goes.
    VoiceRoomGiftOverlay newer(&controller);
    overlay.reset();
    EXPECT_TRUE(controller.isAttached());
}

TEST(GiftEffects, GeneratorSeedsAndFramesReplay)
{
    EXPECT_EQ(effects::Rng(0).state(), 1);
    EXPECT_EQ(effects::Rng(0xBEEF ^ 0xBEEF).state(), 1);
    EXPECT_EQ(effects::Rng(qint64(0xCAFEBABE) ^ qint64(0xCAFEBABE)).state(), 1);
    effects::Rng a(42), b(42);
    for (int i = 0; i < 5; ++i) {
        const double v = a.next();
        EXPECT_EQ(v, b.next());
        EXPECT_GE(v, 0.0);
        EXPECT_LE(v, 1.0);
    }
    EXPECT_DOUBLE_EQ(effects::dimming(0.5, 0.18, 0.85, 0.32), 0.32);
    EXPECT_DOUBLE_EQ(effects::dimming(1.0, 0.18, 0.85, 0.32), 0.0);

    for (const VoiceRoomGift& g : voiceRoomGiftCatalog()) {
        SCOPED_TRACE(g.id.toStdString());
        const auto paint = [&](QPainter& p, QSizeF size) { effects::paintGiftEffect(p, size, g, 0.7, 1234); };
        EXPECT_EQ(frame(paint), frame(paint));
    }
    // Before the airplane enters the screen no contrail dot is drawn over the dimming.
    const QImage early = frame([](QPainter& p, QSizeF s) { effects::paintAirplane(p, s, 0.0, 7); });
    EXPECT_EQ(early.pixelColor(5, 150), QColor(Qt::black));
}

// The generator's draws are those of its multiplier and increment, the same
// numbers on every phone; the rain has 48 packets, all falling by its end and
// none before the fifth of it.
TEST(GiftEffects, TheGeneratorsDrawsAndTheRainsPackets)
{
    constexpr double kTop = 2147483647.0;
    EXPECT_EQ(effects::Rng(1).next(), 1103527590 / kTop);
    effects::Rng g(42);
    for (const qint64 state : { 1250496027LL, 1116302264LL, 1000676753LL })
        EXPECT_EQ(g.next(), double(state) / kTop);

    const QSizeF size(390, 844);
    EXPECT_TRUE(effects::fallingPackets(size, 0.21, 7).isEmpty());
    const QList<effects::FallingPacket> all = effects::fallingPackets(size, 1.0, 7);
    EXPECT_EQ(all.size(), 48);
    const qsizetype some = effects::fallingPackets(size, 0.4, 7).size();
    EXPECT_GT(some, 0);
    EXPECT_LT(some, 48) << "the later packets start later";
    // Three columns across the screen, each packet near its own.
    for (qsizetype i = 0; i < all.size(); ++i)
        EXPECT_NEAR(all[i].at.x(), size.width() * (0.18 + 0.32 * double(i % 3)), 0.07 * size.width() + 18) << i;
}

// The rocket climbs to a quarter of the height below the top and bursts
// there, the whole burst on the screen: the frame's brightest row beside the
// trail is the burst's middle.
TEST(GiftEffects, TheRocketBurstsAQuarterDownTheScreen)
{
    const QSize size(390, 844);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        effects::paintRocket(p, QSizeF(size), 0.63, 7);
    }
    int brightest = -1;
    qint64 most = 0;
    for (int y = 0; y < size.height(); ++y) {
        qint64 sum = 0;
        for (int x = 0; x < size.width(); ++x)
            if (std::abs(x - size.width() / 2) > 60)
                sum += qGray(image.pixel(x, y));
        if (sum > most) {
            most = sum;
            brightest = y;
        }
    }
    EXPECT_NEAR(brightest, 0.24 * size.height(), 0.05 * size.height());
}

TEST(GiftCatalog, NamesAreTheAppsTextsInItsLanguage)
{
    const auto applause = voiceRoomGiftById(QStringLiteral("applause"));
    ASSERT_TRUE(applause);
    EXPECT_EQ(shell::AppStrings::in(QStringLiteral("zh")).text(applause->name), QStringLiteral("掌声"));
    EXPECT_EQ(shell::AppStrings::in(QStringLiteral("en")).text(applause->name), QStringLiteral("Applause"));
    for (const VoiceRoomGift& g : voiceRoomGiftCatalog())
        EXPECT_TRUE(shell::AppStrings::in(QStringLiteral("en")).has(g.name)) << g.id.toStdString();
}

TEST(RoomBackground, PresetsAreStableAndUnknownNamesAreFlat)
{
    EXPECT_EQ(bgPresetNames().size(), 15);
    EXPECT_EQ(bgPresetHash(QStringLiteral("aurora")), bgPresetHash(QStringLiteral("aurora")));
    EXPECT_NE(bgPresetHash(QStringLiteral("aurora")), bgPresetHash(QStringLiteral("galaxy")));
    const BgConfig unknown = bgConfigFor(QStringLiteral("disco"));
    EXPECT_TRUE(unknown.orbs.isEmpty());
    EXPECT_EQ(unknown.baseColors.size(), 1);
    EXPECT_EQ(bgConfigFor(QStringLiteral("rays")).rayCount, 14);
    EXPECT_EQ(bgConfigFor(QStringLiteral("particles")).particleCount, 60);

    for (const QString& name : bgPresetNames()) {
        SCOPED_TRACE(name.toStdString());
        const auto paint = [&](QPainter& p, QSizeF s) { paintVoiceRoomBg(p, s, name, 0.3, 0.4, bgConfigFor(name)); };
        EXPECT_EQ(frame(paint), frame(paint));
    }
    const QImage flat = frame([](QPainter& p, QSizeF s) {
        paintVoiceRoomBg(p, s, QStringLiteral("disco"), 0.1, 0.9, bgConfigFor(QStringLiteral("disco")));
    });
    EXPECT_EQ(flat.pixelColor(100, 150), QColor(0x11, 0x11, 0x11)) << "only the base and the vignette's clear middle";
}

TEST(RoomScreens, ScreenshotsOfAGiftEffectFrameAndTheAnimatedBackground)
{
    testsupport::VirtualTime time;
    QWidget room;
    room.setObjectName(QStringLiteral("voiceRoom"));
    room.resize(390, 844);
    VoiceRoomBgEffect background(QStringLiteral("spotlight"), &room);
    background.resize(390, 844);
    VoiceRoomGiftOverlayController controller;
    VoiceRoomGiftOverlay overlay(&controller, &room);
    overlay.resize(390, 844);
    time.advance(3000);
    const double loop = background.loop();
    EXPECT_NEAR(loop, 0.5, 0.01);
    QImage backgroundShot = testsupport::screenshot(&room, QStringLiteral("voiceroom-background-spotlight"));
    ASSERT_FALSE(backgroundShot.isNull());

    VoiceRoomGiftEvent rocket = gift("rocket", "a", 5000, 3);
    controller.enqueue(rocket);
    time.advance(5200 * 0.66); // the explosion
    EXPECT_NEAR(overlay.progress(), 0.66, 0.01);
    const QImage rocketShot = testsupport::screenshot(&room, QStringLiteral("voiceroom-gift-rocket"));
    ASSERT_FALSE(rocketShot.isNull());
    EXPECT_NE(rocketShot, backgroundShot);

    time.advance(2000);
    controller.enqueue(gift("fireworks", "b", 9000));
    time.advance(4200 * 0.45);
    testsupport::screenshot(&room, QStringLiteral("voiceroom-gift-fireworks"));
    time.advance(4200);
    controller.enqueue(gift("red_packet", "b", 20000));
    time.advance(4200 * 0.6);
    testsupport::screenshot(&room, QStringLiteral("voiceroom-gift-red-packet"));

    VoiceRoomBgEffect aurora(QStringLiteral("particles"));
    aurora.resize(390, 844);
    time.advance(2000);
    testsupport::screenshot(&aurora, QStringLiteral("voiceroom-background-particles"));
}
