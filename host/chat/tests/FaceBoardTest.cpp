#include "app/LanguageManager.h"
#include "chat/face/EmojiUtil.h"
#include "chat/face/FaceBoardView.h"
#include "chat/face/FaceData.h"
#include "harness/TestSupport.h"
#include "im/base/AppHooks.h"

#include <QDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

QList<FaceMeta> someFaces(int n)
{
    QList<FaceMeta> faces;
    for (int i = 0; i < n; ++i)
        faces << FaceMeta { QStringLiteral("[/f%1]").arg(i), QString(), QImage(8, 8, QImage::Format_ARGB32) };
    return faces;
}

} // namespace

TEST(FaceData, ShippedListLoadsWithItsImages)
{
    const auto& faces = FaceDataProvider::shared().faces();
    ASSERT_GE(faces.size(), 41);
    for (const FaceMeta& face : faces) {
        EXPECT_TRUE(EmojiUtil::codePattern().match(face.desc).hasMatch()) << face.desc.toStdString();
        EXPECT_FALSE(face.image.isNull()) << face.imageName.toStdString();
    }
    EXPECT_EQ(FaceDataProvider::shared().getFaceWithDesc(QStringLiteral("[/smile]"))->displayName(), "smile");
    EXPECT_EQ(FaceDataProvider::shared().getFaceWithDesc(QStringLiteral("[/Smile]")), nullptr);
    EXPECT_EQ((FaceMeta { QStringLiteral("[/]"), {}, {} }).displayName(), QString());
}

TEST(FaceData, BrokenListsGiveNoFaces)
{
    const QString dir = testsupport::home() + QStringLiteral("/faces");
    QDir().mkpath(dir);
    EXPECT_TRUE(FaceDataProvider(dir).faces().isEmpty()); // no file
    testsupport::writeFile(dir + QStringLiteral("/face_data.json"), R"({"desc":"[/a]"})");
    EXPECT_TRUE(FaceDataProvider(dir).faces().isEmpty()); // not an array
    testsupport::writeFile(dir + QStringLiteral("/face_data.json"),
        R"([{"desc":"[/a]","fileName":"missing.png"},{"desc":"[/b]","fileName":"../face_data.json"}])");
    const FaceDataProvider provider(dir);
    ASSERT_EQ(provider.faces().size(), 2); // faces without images still count
    EXPECT_TRUE(provider.faces().at(1).image.isNull());
}

TEST(FaceData, PagesHoldAllButTheDeleteCell)
{
    struct Case {
        int columns, rows, faces, pages, lastPageFaces;
    };
    const Case cases[] = { { 7, 3, 41, 3, 1 }, { 7, 3, 0, 0, 0 }, { 7, 3, 20, 1, 20 }, { 7, 4, 48, 2, 21 } };
    for (const Case& c : cases) {
        const FacePages pages { c.columns, c.rows };
        const auto faces = someFaces(c.faces);
        EXPECT_EQ(pages.pageCount(c.faces), c.pages) << c.faces;
        EXPECT_EQ(pages.page(faces, c.pages - 1).size(), c.lastPageFaces) << c.faces;
        EXPECT_TRUE(pages.page(faces, c.pages).isEmpty());
        EXPECT_TRUE(pages.page(faces, -1).isEmpty());
    }
}

TEST(EmojiUtil, KnownCodesBecomePicturesAndComeBackAsCodes)
{
    FaceDataProvider faces;
    faces.putFaces({ FaceMeta { QStringLiteral("[/a]"), {}, {} }, FaceMeta { QStringLiteral("[/smile]"), {}, {} },
        FaceMeta { QStringLiteral("[/笑]"), {}, {} } });
    struct Case {
        QString text;
        int pictures;
        int length;
    };
    const Case cases[] = {
        { QStringLiteral("[/a][/b]"), 1, 5 },
        { QStringLiteral("[/a][/a]"), 2, 2 },
        { QStringLiteral("x[/Smile]y"), 0, 10 }, // exact look-up
        { QStringLiteral("[smile] [/] [/smile]!"), 1, 14 },
        { QStringLiteral("我[/笑]你"), 1, 3 },
        { QStringLiteral("<b>[/a]</b>"), 1, 8 },
    };
    QFont font;
    for (const Case& c : cases) {
        QTextDocument doc;
        QTextCursor(&doc).insertText(c.text);
        EXPECT_EQ(EmojiUtil::replaceEmoji(&doc, font, faces), c.pictures) << c.text.toStdString();
        EXPECT_EQ(doc.characterCount() - 1, c.length) << c.text.toStdString();
        EXPECT_EQ(EmojiUtil::plainString(&doc), c.text);
    }
    QTextDocument doc;
    QTextCursor(&doc).insertText(QStringLiteral("x[/a]\n[/smile]y"));
    EmojiUtil::replaceEmoji(&doc, font, faces);
    EXPECT_EQ(EmojiUtil::plainString(&doc, 1, 4), QStringLiteral("[/a]\n[/smile]"));
    EXPECT_EQ(EmojiUtil::plainString(&doc, 2, 2), QString());
}

TEST(EmojiUtil, FindsTheWholeEmojiBeforeTheCursor)
{
    const QString flag = QStringLiteral("\U0001F1E8\U0001F1F3");
    const QString thumbTone = QStringLiteral("\U0001F44D\U0001F3FD");
    const QString heart = QStringLiteral("\u2764\uFE0F");
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    const QString smile = QStringLiteral("\U0001F600");
    struct Case {
        QString text;
        int cursor;
        int start;
        int length;
    };
    const Case cases[] = {
        { QStringLiteral("a") + flag, 5, 1, 4 },
        { QStringLiteral("a") + thumbTone, 5, 1, 4 },
        { QStringLiteral("ab") + heart, 4, 2, 2 },
        { family, 8, 0, 8 },
        { smile + smile, 4, 2, 2 },
        { smile + QStringLiteral("x"), 3, -1, 0 },
        { QStringLiteral("abc"), 3, -1, 0 },
    };
    for (const Case& c : cases) {
        const auto [start, length] = EmojiUtil::emojiRangeBefore(c.text, c.cursor);
        EXPECT_EQ(start, c.start) << c.text.toStdString();
        EXPECT_EQ(length, c.length) << c.text.toStdString();
    }
}

TEST(FaceBoard, GeometryAndTaps)
{
    LanguageManager::provideAppTexts();
    auto config = FaceBoardConfig::defaultConfig(844);
    AppHooks::setLocalizedStringProvider({});
    EXPECT_EQ(config.sendButtonTitle, QStringLiteral("发送"));
    EXPECT_EQ(config.tabBarHeigh, 64);
    EXPECT_EQ(config.sendButtonHeight(), 44);
    const auto small = FaceBoardConfig::defaultConfig(667);
    EXPECT_EQ(small.tabBarHeigh, 44);
    EXPECT_EQ(small.sendButtonHeight(), 44);

    config.emojiLineCount = 4;
    const FaceBoardBands bands(QSizeF(390, 296), config);
    EXPECT_EQ(bands.tabBar, QRectF(0, 232, 390, 64));
    EXPECT_EQ(bands.pageControl, QRectF(0, 202, 390, 20));
    const FacePageGeometry geometry(bands.pages.size(), config);
    EXPECT_NEAR(geometry.side, (202 - 20 - 3 * 17) / 4.0, 1e-9);
    EXPECT_EQ(geometry.deleteKey(), geometry.cell(27));

    QWidget phone;
    phone.resize(390, 844);
    FaceBoardView board(config, FaceDataProvider::shared().faces(), &phone);
    board.setGeometry(0, 844 - 296, 390, 296);
    QStringList taps;
    board.clickedEmoji = [&](const FaceMeta& face) { taps << face.desc; };
    board.clickedDelete = [&] { taps << QStringLiteral("delete"); };
    testsupport::screenshot(&phone, QStringLiteral("chat-face-board"));
    auto* page = board.findChild<FacePageView*>(QStringLiteral("faceBoard.page"));
    ASSERT_NE(page, nullptr);
    page->tapAt(geometry.cell(1).center());
    page->tapAt(geometry.deleteKey().center());
    page->tapAt(QPointF(1, 1));
    EXPECT_EQ(taps, (QStringList { FaceDataProvider::shared().faces().at(1).desc, QStringLiteral("delete") }));
    EXPECT_EQ(board.pageCount(), 2);
    board.showPage(1);
    taps.clear();
    page->tapAt(geometry.cell(0).center());
    EXPECT_EQ(taps, QStringList { FaceDataProvider::shared().faces().at(27).desc });
}

TEST(FaceBoard, LongPressShowsTheMagnifiedFaceOverTheCell)
{
    EXPECT_EQ(FacePreviewGeometry::frame(QRectF(100, 200, 40, 40), FaceBoardConfig()), QRectF(75, 104, 90, 136));
    EXPECT_EQ(FacePreviewGeometry::image(FaceBoardConfig()), QRectF(25, 15, 40, 40));
    EXPECT_EQ(FacePreviewGeometry::label(FaceBoardConfig()), QRectF(25, 60, 40, 15));

    testsupport::VirtualTime time;
    auto config = FaceBoardConfig::defaultConfig(844);
    config.emojiLineCount = 4;
    QWidget phone;
    phone.resize(390, 844);
    FaceBoardView board(config, FaceDataProvider::shared().faces(), &phone);
    board.setGeometry(0, 844 - 296, 390, 296);
    phone.show();
    QStringList taps;
    board.clickedEmoji = [&](const FaceMeta& face) { taps << face.desc; };
    auto* page = board.pageView();
    const FacePageGeometry geometry(page->size(), config);
    const QPoint onFace = geometry.cell(2).center().toPoint();

    QTest::mousePress(page, Qt::LeftButton, {}, onFace);
    time.advance(FacePageView::kLongPressMs);
    ASSERT_NE(page->preview(), nullptr);
    EXPECT_TRUE(page->preview()->isVisible());
    EXPECT_EQ(page->preview()->face().desc, FaceDataProvider::shared().faces().at(2).desc);
    const QRect cellInPhone(
        page->mapTo(&phone, geometry.cell(2).topLeft().toPoint()), geometry.cell(2).size().toSize());
    EXPECT_EQ(page->preview()->geometry().bottom(), cellInPhone.bottom());
    testsupport::screenshot(&phone, QStringLiteral("chat-face-preview"));

    QTest::mouseMove(page, geometry.deleteKey().center().toPoint());
    EXPECT_FALSE(page->preview()->isVisible()) << "the delete key has no preview";
    QTest::mouseMove(page, onFace);
    EXPECT_TRUE(page->preview()->isVisible());
    QTest::mouseRelease(page, Qt::LeftButton, {}, onFace);
    EXPECT_FALSE(page->preview()->isVisible());
    EXPECT_TRUE(taps.isEmpty()) << "a long press is no tap";
}
