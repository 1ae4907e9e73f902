// The QR poster saver and the QR symbols: real PNG pictures in the album
// folder, read back with the platform's QR reader.
#include "cards/QrPosterSaver.h"
#include "cards/QrSymbolView.h"
#include "cards/ReceivePayload.h"
#include "harness/TestSupport.h"
#include "media/QrCode.h"
#include "os/Config.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace cards;

namespace {

struct Album {
    QTemporaryDir dir;
    Album() { Config::instance().set(QStringLiteral("media.albumDir"), dir.path()); }
    ~Album()
    {
        QrPosterSaver::setAlbum({});
        Config::instance().reload();
    }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files); }
    QImage only() const { return files().size() == 1 ? QImage(QDir(dir.path()).filePath(files().first())) : QImage(); }
};

// A poster as the pages draw one: a caption over a QR symbol.
PosterBoundary* poster(const QString& text, QrSymbolView::Style style, QWidget* window)
{
    auto* boundary = new PosterBoundary(window);
    auto* column = new QVBoxLayout(boundary);
    column->addWidget(new QLabel(QStringLiteral("USDT BEP-20 Deposit QR"), boundary));
    auto* qr = new QrSymbolView(220, 10, style, boundary);
    if (style == QrSymbolView::Style::Round)
        qr->setBadge(QStringLiteral("$"), Qt::blue, 46);
    qr->setText(text);
    column->addWidget(qr);
    boundary->adjustSize();
    return boundary;
}

QString saveError(const QPointer<QWidget>& key)
{
    try {
        QrPosterSaver::saveFromBoundary(key);
    } catch (const QrPosterError& error) {
        return error.message();
    }
    return {};
}

} // namespace

TEST(QrPosterSaver, SavesAPngThatReadsBackAsTheCode)
{
    Album album;
    QWidget window;
    const QString address = QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");
    const QString payload = ReceivePayload::build(QStringLiteral("ada@x.io"), QString::fromUtf8("艾达"), std::nullopt);
    for (const auto& [text, style] :
        { std::pair { address, QrSymbolView::Style::Square }, std::pair { payload, QrSymbolView::Style::Round } }) {
        PosterBoundary* boundary = poster(text, style, &window);
        window.show();
        EXPECT_EQ(saveError(boundary), QString());
        const QImage saved = album.only();
        ASSERT_FALSE(saved.isNull()) << album.files().join(", ").toStdString();
        EXPECT_EQ(saved.size(), boundary->size() * QrPosterSaver::kPixelRatio) << "three pixels per point";
        const QList<media::DecodedCode> codes = media::decodeQrCodes(saved);
        ASSERT_EQ(codes.size(), 1) << text.toStdString();
        EXPECT_EQ(codes.first().text, text);
        for (const QString& file : album.files())
            QFile::remove(QDir(album.dir.path()).filePath(file));
        delete boundary;
    }
}

TEST(QrPosterSaver, FailsWithItsMessages)
{
    Album album;
    QWidget window;
    PosterBoundary* boundary = poster(QStringLiteral("x"), QrSymbolView::Style::Square, &window);
    auto* notABoundary = new QLabel(QStringLiteral("plain"), &window);
    window.show();

    EXPECT_EQ(saveError(nullptr), "Poster is not ready");
    Config::instance().set(QStringLiteral("media.photoAccess"), QStringLiteral("deniedNow"));
    EXPECT_EQ(saveError(nullptr), "Poster is not ready") << "nothing is asked before the poster is there";
    EXPECT_EQ(saveError(boundary), "Album permission denied");
    EXPECT_EQ(saveError(notABoundary), "Album permission denied") << "the permission comes before the boundary";
    Config::instance().set(QStringLiteral("media.photoAccess"), QStringLiteral("limitedNow"));
    EXPECT_EQ(saveError(notABoundary), "Poster boundary not found");

    const struct {
        QVariantMap answer;
        QString error;
    } answers[] = {
        { { { "isSuccess", true } }, {} },
        { { { "isSuccess", false }, { "success", true } }, {} },
        { { { "filePath", "/album/1.png" } }, {} },
        { { { "isSuccess", false } }, "Failed to save image" },
        { { { "isSuccess", "true" } }, "Failed to save image" },
        { {}, "Failed to save image" },
    };
    for (const auto& a : answers) {
        QByteArray handed;
        QrPosterSaver::setAlbum([&](const QByteArray& png) {
            handed = png;
            return a.answer;
        });
        EXPECT_EQ(saveError(boundary), a.error);
        EXPECT_TRUE(handed.startsWith("\x89PNG")) << "the album gets PNG bytes";
    }
    EXPECT_TRUE(album.files().isEmpty());
}

TEST(QrSymbol, SmallestVersionAtLevelL)
{
    // 17 bytes fit version 1 at level L (21 modules); at level H they would need version 2.
    EXPECT_EQ(QrMatrix::encode(QStringLiteral("ABCDEFGHIJKLMNOPQ")).width, 21);
    EXPECT_EQ(QrMatrix::encode(QString()).width, 0);
}
