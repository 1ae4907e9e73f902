// The device-local histories of the room's music addresses and uploaded
// background pictures: their list rules, the stored text, and the music
// sheet's and the background picker's use of them.
#include "voiceroom/VoiceRoomHistory.h"

#include "RoomTestSupport.h"
#include "voiceroom/VoiceRoomBackground.h"
#include "voiceroom/VoiceRoomBackgroundPicker.h"
#include "voiceroom/VoiceRoomBgm.h"
#include "voiceroom/VoiceRoomBgmSheet.h"

#include <QCoroTask>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace voiceroom;

namespace {

using Item = VoiceRoomBgmHistoryItem;

QStringList urls(const QList<Item>& items)
{
    QStringList out;
    for (const Item& item : items)
        out.append(item.url);
    return out;
}

QStringList urls(const QList<VoiceRoomBgHistoryItem>& items)
{
    QStringList out;
    for (const VoiceRoomBgHistoryItem& item : items)
        out.append(item.url);
    return out;
}

// Empties the shared lists the sheets use outside an engine.
void forgetHistories()
{
    auto music = VoiceRoomBgmHistoryService::instance();
    for (const Item& item : QCoro::waitFor(music->loadHistory()))
        QCoro::waitFor(music->deleteItem(item.url));
    auto pictures = VoiceRoomBgHistoryService::instance();
    for (const VoiceRoomBgHistoryItem& item : QCoro::waitFor(pictures->loadHistory()))
        QCoro::waitFor(pictures->deleteItem(item.url));
}

} // namespace

TEST(RoomHistory, MusicListRules)
{
    // Recording: names fall back from the file to the address; a known
    // address moves to the front with its first time kept; 20 at most.
    QList<Item> list = bgmhistory::record(
        {}, QStringLiteral(" http://h/m/%E6%99%9A%E9%A3%8E.mp3 "), std::nullopt, std::nullopt, 100);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].url, QStringLiteral("http://h/m/%E6%99%9A%E9%A3%8E.mp3"));
    EXPECT_EQ(list[0].displayName, QStringLiteral("晚风.mp3"));
    EXPECT_EQ(list[0].originalFilename, QStringLiteral("晚风.mp3"));
    list
        = bgmhistory::record(list, QStringLiteral("http://h/b.mp3"), QStringLiteral("B"), QStringLiteral("b.mp3"), 200);
    list = bgmhistory::record(
        list, QStringLiteral("http://h/m/%E6%99%9A%E9%A3%8E.mp3"), QStringLiteral(" 夜 "), std::nullopt, 300);
    EXPECT_EQ(urls(list),
        QStringList({ QStringLiteral("http://h/m/%E6%99%9A%E9%A3%8E.mp3"), QStringLiteral("http://h/b.mp3") }));
    EXPECT_EQ(list[0].createdAt, 100);
    EXPECT_EQ(list[0].lastUsedAt, 300);
    EXPECT_EQ(list[0].displayName, QStringLiteral("夜"));
    EXPECT_EQ(list[0].originalFilename, QStringLiteral("夜")) << "the first non-empty of file name and display name";
    EXPECT_EQ(bgmhistory::record(list, QStringLiteral("  "), std::nullopt, std::nullopt, 400), list);
    for (int i = 0; i < 25; ++i)
        list = bgmhistory::record(list, QStringLiteral("http://h/%1.mp3").arg(i), std::nullopt, std::nullopt, 500 + i);
    EXPECT_EQ(list.size(), bgmhistory::kMax);
    EXPECT_EQ(list.first().url, QStringLiteral("http://h/24.mp3"));
    EXPECT_EQ(list.last().url, QStringLiteral("http://h/5.mp3"));

    // Renaming re-sorts by use; an unknown address changes nothing.
    QList<Item> small
        = bgmhistory::record({}, QStringLiteral("http://h/a.mp3"), std::nullopt, QStringLiteral("a.mp3"), 1);
    small = bgmhistory::record(small, QStringLiteral("http://h/b.mp3"), std::nullopt, QStringLiteral("b.mp3"), 2);
    EXPECT_FALSE(bgmhistory::rename(small, QStringLiteral("http://h/none.mp3"), QStringLiteral("x"), 3));
    ASSERT_TRUE(bgmhistory::rename(small, QStringLiteral(" http://h/a.mp3 "), QStringLiteral(" 开场 "), 3));
    EXPECT_EQ(small[0].url, QStringLiteral("http://h/a.mp3"));
    EXPECT_EQ(small[0].effectiveDisplayName(), QStringLiteral("开场"));
    EXPECT_TRUE(small[0].hasRenamedDisplayName());
    EXPECT_FALSE(small[1].hasRenamedDisplayName());
    EXPECT_EQ(urls(bgmhistory::remove(small, QStringLiteral(" http://h/a.mp3"))),
        QStringList { QStringLiteral("http://h/b.mp3") });

    // Names shown when none was kept.
    const std::pair<Item, const char*> names[] = {
        { Item { QStringLiteral("http://h/x/song%20one.mp3"), {}, {}, 0, 0 }, "song one.mp3" },
        { Item { QStringLiteral("http://h/x.mp3"), QStringLiteral("  "), QStringLiteral(" orig.mp3 "), 0, 0 },
            "orig.mp3" },
        { Item { QStringLiteral("plain%20name"), {}, {}, 0, 0 }, "plain name" },
        { Item { QStringLiteral(" "), {}, {}, 0, 0 }, "未命名音频" },
    };
    for (const auto& [item, expected] : names)
        EXPECT_EQ(item.effectiveDisplayName(), QString::fromUtf8(expected)) << expected;
}

TEST(RoomHistory, StoredTextsAreReadSafely)
{
    // Music: sorted by use, capped, entries without an address dropped,
    // times falling back from one to the other and then to now.
    QString stored = QStringLiteral("[{\"url\":\" a \",\"createdAt\":5},{\"url\":\"\",\"lastUsedAt\":99},7,"
                                    "{\"url\":\"b\",\"lastUsedAt\":9},{\"url\":\"c\"}]");
    QList<Item> music = bgmhistory::decode(stored, 1000);
    EXPECT_EQ(urls(music), QStringList({ QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a") }));
    EXPECT_EQ(music[1].createdAt, 9);
    EXPECT_EQ(music[2].lastUsedAt, 5);
    EXPECT_EQ(bgmhistory::decode(bgmhistory::encode(music), 0), music) << "what is written reads back";
    QJsonArray many;
    for (int i = 0; i < 30; ++i)
        many.append(QJsonObject { { QStringLiteral("url"), QString::number(i) }, { QStringLiteral("lastUsedAt"), i } });
    EXPECT_EQ(bgmhistory::decode(QString::fromUtf8(QJsonDocument(many).toJson()), 0).size(), 20);

    // Pictures: newest first, the whole list.
    const QList<VoiceRoomBgHistoryItem> pictures
        = bghistory::decode(QStringLiteral("[{\"url\":\"p1\",\"createdAt\":1},{\"url\":\"p2\",\"createdAt\":2}]"), 0);
    EXPECT_EQ(urls(pictures), QStringList({ QStringLiteral("p2"), QStringLiteral("p1") }));

    // Whatever cannot be read gives an empty list and says why, never a crash.
    const char* bad[] = { "", "  ", "{\"url\":\"a\"}", "[{\"url\":\"a\",\"createdAt\":\"yesterday\"}]", "[{", "null" };
    for (const char* text : bad) {
        QString error;
        EXPECT_TRUE(bgmhistory::decode(QString::fromUtf8(text), 0, &error).isEmpty()) << text;
        EXPECT_TRUE(bghistory::decode(QString::fromUtf8(text), 0).isEmpty()) << text;
    }
    QString error;
    bgmhistory::decode(QStringLiteral("[{\"url\":\"a\",\"lastUsedAt\":true}]"), 0, &error);
    EXPECT_FALSE(error.isEmpty());

    // Picture rules: a known one moves to the front with a new time; a 21st drops the oldest.
    QList<VoiceRoomBgHistoryItem> list;
    for (int i = 0; i < 21; ++i)
        list = bghistory::record(list, QStringLiteral("p%1").arg(i), i);
    EXPECT_EQ(list.size(), bghistory::kMax);
    EXPECT_EQ(list.last().url, QStringLiteral("p1"));
    list = bghistory::record(list, QStringLiteral(" p5 "), 100);
    EXPECT_EQ(list.first(), (VoiceRoomBgHistoryItem { QStringLiteral("p5"), 100 }));
    EXPECT_EQ(list.size(), bghistory::kMax);
    EXPECT_FALSE(urls(bghistory::remove(list, QStringLiteral("p5"))).contains(QStringLiteral("p5")));
}

TEST(RoomHistory, TheMusicSheetListsPicksRenamesAndDeletes)
{
    testsupport::VirtualTime time;
    forgetHistories();
    fakemeeting::FakeMeetingServer server;
    ASSERT_TRUE(server.listen());
    fakemeeting::Room& room
        = server.createRoom(QStringLiteral("r1"), QStringLiteral("host"), QStringLiteral("Hostess"));
    room.liveStatus = QStringLiteral("live");
    roomtest::Member host;
    roomtest::joinRoom(&host, server, QStringLiteral("host"), QStringLiteral("Hostess"));
    auto history = VoiceRoomBgmHistoryService::instance();
    QCoro::waitFor(history->recordUrl(QStringLiteral("http://127.0.0.1:9/m/rain.mp3"), std::nullopt, std::nullopt));
    time.advance(1000);
    QCoro::waitFor(
        history->recordUploadedMedia({ QStringLiteral("http://127.0.0.1:9/m/u1.mp3"), QStringLiteral("海浪.mp3") }));

    VoiceRoomBgmControl control(host.page.get());
    QWidget stage;
    stage.resize(390, 844);
    auto* sheet = new VoiceRoomBgmSheet(&control, &stage);
    ASSERT_TRUE(time.runUntil([&] { return sheet->historyItems().size() == 2; }));
    const auto find = [&](const QString& name) { return sheet->findChild<QWidget*>(name); };
    const auto url = [&] { return sheet->findChild<QLineEdit*>(QStringLiteral("voiceRoomBgm.url"))->text(); };
    EXPECT_EQ(sheet->historyItems()[0].effectiveDisplayName(), QStringLiteral("海浪.mp3")) << "newest first";

    // A tap on a row fills the address and the title; starting records its use.
    testsupport::tap(find(QStringLiteral("voiceRoomBgm.history1")));
    EXPECT_EQ(url(), QStringLiteral("http://127.0.0.1:9/m/rain.mp3"));
    EXPECT_EQ(sheet->selectedTitle(), QStringLiteral("rain.mp3"));

    // Rename: an empty name keeps the editor; a name replaces the title of the chosen address.
    qobject_cast<QPushButton*>(find(QStringLiteral("voiceRoomBgm.historyRename1")))->click();
    auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("voiceRoomBgm.renameField"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("rain.mp3"));
    field->setText(QStringLiteral("   "));
    qobject_cast<QPushButton*>(find(QStringLiteral("voiceRoomBgm.renameSave")))->click();
    EXPECT_TRUE(sheet->findChild<QLineEdit*>(QStringLiteral("voiceRoomBgm.renameField")));
    sheet->findChild<QLineEdit*>(QStringLiteral("voiceRoomBgm.renameField"))->setText(QStringLiteral(" 雨夜 "));
    time.advance(1000);
    qobject_cast<QPushButton*>(find(QStringLiteral("voiceRoomBgm.renameSave")))->click();
    ASSERT_TRUE(
        time.runUntil([&] { return !sheet->findChild<QLineEdit*>(QStringLiteral("voiceRoomBgm.renameField")); }));
    ASSERT_TRUE(
        time.runUntil([&] { return sheet->historyItems()[0].effectiveDisplayName() == QStringLiteral("雨夜"); }));
    EXPECT_EQ(sheet->selectedTitle(), QStringLiteral("雨夜"));
    EXPECT_TRUE(sheet->historyItems()[0].hasRenamedDisplayName());
    const int height = sheet->sizeHint().height();
    sheet->setGeometry(0, 844 - height, 390, height);
    testsupport::screenshot(&stage, "voice-room-music-history");

    // Delete: the row goes, the address stays in the field, the title goes.
    qobject_cast<QPushButton*>(find(QStringLiteral("voiceRoomBgm.historyDelete0")))->click();
    ASSERT_TRUE(time.runUntil([&] { return sheet->historyItems().size() == 1; }));
    EXPECT_EQ(url(), QStringLiteral("http://127.0.0.1:9/m/rain.mp3"));
    EXPECT_TRUE(sheet->selectedTitle().isEmpty());
    EXPECT_EQ(
        urls(QCoro::waitFor(history->loadHistory())), QStringList { QStringLiteral("http://127.0.0.1:9/m/u1.mp3") });
    forgetHistories();
}

TEST(RoomHistory, UploadedBackgroundsAreKeptAndOfferedAgain)
{
    testsupport::VirtualTime time;
    forgetHistories();
    fakemeeting::FakeMeetingServer server;
    ASSERT_TRUE(server.listen());
    server.createRoom(QStringLiteral("r1"), QStringLiteral("host"), QStringLiteral("Hostess"));
    roomtest::Member host;
    roomtest::joinRoom(&host, server, QStringLiteral("host"), QStringLiteral("Hostess"));

    QImage picture(64, 96, QImage::Format_RGB32);
    picture.fill(0xCC6633);
    const QString path = QDir(testsupport::home()).filePath(QStringLiteral("history-stage.png"));
    ASSERT_TRUE(picture.save(path));
    QCoro::waitFor(uploadVoiceRoomBackground(host.page.get(), path));
    auto history = VoiceRoomBgHistoryService::instance();
    const QList<VoiceRoomBgHistoryItem> kept = QCoro::waitFor(history->loadHistory());
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].url, host.page->_bgImage.value_or(QString()));
    QCoro::waitFor(history->recordUrl(QStringLiteral("http://127.0.0.1:9/none.png")));

    // The picker shows both, marks the room's picture, and a tap applies the other.
    QList<VoiceRoomBgHistoryItem> items = QCoro::waitFor(history->loadHistory());
    ASSERT_EQ(items.size(), 2);
    {
        VoiceRoomBackgroundPicker picker(host.page.get(), items);
        EXPECT_EQ(picker.marked(), QStringList { QStringLiteral("voiceRoomBackground.history1") });
        picker.resize(390, 600);
        time.runUntil([] { return false; }, 200);
        testsupport::screenshot(&picker, "voice-room-backgrounds-history");
        testsupport::tap(picker.findChild<QWidget*>(QStringLiteral("voiceRoomBackground.history0")));
    }
    EXPECT_EQ(host.page->_bgImage, QStringLiteral("http://127.0.0.1:9/none.png"));
    {
        VoiceRoomBackgroundPicker empty(host.page.get());
        EXPECT_FALSE(empty.findChild<QWidget*>(QStringLiteral("voiceRoomBackground.history0")));
    }
    forgetHistories();
}
