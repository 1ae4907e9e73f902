// The room's background: reading the stored value, and the host's changes
// seen by the listeners on their own clients.
#include "voiceroom/VoiceRoomBackground.h"

#include "RoomTestSupport.h"
#include "voiceroom/VoiceRoomBackgroundPicker.h"
#include "voiceroom/VoiceRoomBgEffect.h"

#include <QCoroTask>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace voiceroom;

TEST(RoomBackground, StoredValuesAndTheCatalogue)
{
    struct Case {
        std::optional<QString> value;
        QRgb expected;
    };
    const Case cases[] = {
        { std::nullopt, 0xFF0F0F1A },
        { QString(), 0xFF0F0F1A },
        { QStringLiteral("#1a0a2e"), 0xFF1A0A2E },
        { QStringLiteral("80112233"), 0x80112233 },
        { QStringLiteral("#FFF"), 0x000FFFFF }, // read as FF then FFF: transparent
        { QStringLiteral("preset:aurora"), 0xFF03101C },
        { QStringLiteral("preset:unknown"), 0xFF0F0F1A },
        { QStringLiteral("preset:"), 0xFF0F0F1A },
        { QStringLiteral("violet"), 0xFF0F0F1A },
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseBgColor(c.value).rgba(), c.expected) << c.value.value_or(QStringLiteral("<none>")).toStdString();

    EXPECT_EQ(voiceRoomBgPresetId(QStringLiteral("preset:")), QString());
    EXPECT_FALSE(bgPresetById(QString()));
    EXPECT_FALSE(voiceRoomBgPresetId(QStringLiteral("#112233")));
    ASSERT_EQ(voiceRoomBgPresets().size(), 15);
    EXPECT_EQ(voiceRoomBgPresets().first().id, QStringLiteral("spotlight"));
    EXPECT_EQ(voiceRoomBgPresets().last().id, QStringLiteral("galaxy"));
    // The presets are the ones the animated background draws.
    for (const BgEffectPreset& preset : voiceRoomBgPresets())
        EXPECT_TRUE(bgPresetNames().contains(preset.id)) << preset.id.toStdString();
    ASSERT_EQ(voiceRoomBgColours().size(), 12);
    EXPECT_EQ(voiceRoomBgColours().first().value(), QStringLiteral("#0F0F1A"));
    EXPECT_EQ(voiceRoomBgColours().last().value(), QStringLiteral("#111111"));
}

TEST(RoomBackground, TheHostsChoiceReachesEveryListener)
{
    testsupport::VirtualTime time;
    fakemeeting::FakeMeetingServer server;
    ASSERT_TRUE(server.listen());
    server.createRoom(QStringLiteral("r1"), QStringLiteral("host"), QStringLiteral("Hostess"));
    roomtest::Member host, ann, bob;
    roomtest::joinRoom(&host, server, QStringLiteral("host"), QStringLiteral("Hostess"));
    roomtest::joinRoom(&ann, server, QStringLiteral("ann"), QStringLiteral("Ann"));
    roomtest::joinRoom(&bob, server, QStringLiteral("bob"), QStringLiteral("Bob"));
    VoiceRoomBackgroundLayer annLayer(ann.page.get());
    annLayer.resize(390, 844);

    // An animated preset from the picker.
    {
        VoiceRoomBackgroundPicker picker(host.page.get());
        EXPECT_TRUE(picker.marked().isEmpty());
        testsupport::tap(picker.findChild<QWidget*>(QStringLiteral("voiceRoomBackground.preset.aurora")));
    }
    EXPECT_EQ(host.page->_bgColor, QStringLiteral("preset:aurora")) << "the host's page changes at once";
    for (roomtest::Member* m : { &ann, &bob })
        ASSERT_TRUE(time.runUntil([m] { return m->page->_bgColor == QStringLiteral("preset:aurora"); }));
    EXPECT_EQ(annLayer.showing(), QStringLiteral("preset:aurora"));

    // A solid colour; the picker marks it next time.
    {
        VoiceRoomBackgroundPicker picker(host.page.get());
        EXPECT_EQ(picker.marked(), QStringList { QStringLiteral("voiceRoomBackground.preset.aurora") });
        testsupport::tap(picker.findChild<QWidget*>(QStringLiteral("voiceRoomBackground.colour5")));
    }
    ASSERT_TRUE(time.runUntil([&] { return bob.page->_bgColor == QStringLiteral("#1A0A2E"); }));
    ASSERT_TRUE(time.runUntil([&] { return annLayer.showing() == QStringLiteral("#1a0a2e"); }));

    // An uploaded picture covers the colour for everyone and keeps it beneath.
    QImage picture(64, 96, QImage::Format_RGB32);
    picture.fill(0x3366CC);
    const QString path = QDir(testsupport::home()).filePath(QStringLiteral("stage.png"));
    ASSERT_TRUE(picture.save(path));
    QCoro::waitFor(uploadVoiceRoomBackground(host.page.get(), path));
    ASSERT_TRUE(time.runUntil([&] { return annLayer.showing() == QStringLiteral("image"); }, 1000));
    EXPECT_EQ(bob.page->_bgColor, QStringLiteral("#1A0A2E"));
    {
        VoiceRoomBackgroundPicker picker(host.page.get());
        EXPECT_TRUE(picker.marked().isEmpty()) << "no tile is marked under a picture";
        picker.resize(390, 600);
        testsupport::screenshot(&picker, "voice-room-backgrounds");
    }
    testsupport::screenshot(&annLayer, "voice-room-background-image");

    // A listener cannot change it: the server refuses, and the room keeps the host's.
    QCoro::waitFor(applyVoiceRoomBackground(ann.page.get(), std::nullopt, QStringLiteral("preset:rose")));
    EXPECT_EQ(ann.snacks.last(), QStringLiteral("更换背景失败"));
    EXPECT_EQ(server.room(QStringLiteral("r1")).bgColor, QStringLiteral("#1A0A2E"));
}
