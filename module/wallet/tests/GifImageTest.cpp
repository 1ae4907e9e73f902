// The transaction page's animation: a real animated GIF (ffmpeg makes one at
// test time) shown at height 80 in its own proportions, each instance from the
// first frame, and an unreadable asset leaving an empty label.
#include "wallet/GifImage.h"

#include "harness/TestSupport.h"

#include <QMovie>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString makeGif(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("pending.gif"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
            QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=size=80x40:rate=10"),
            QStringLiteral("-frames:v"), QStringLiteral("5"), path });
    if (!ffmpeg.waitForFinished(10000) || ffmpeg.exitCode() != 0)
        return {};
    return path;
}

} // namespace

TEST(GifImageTest, ShowsTheAnimationAtHeightEightyFromItsFirstFrame)
{
    QTemporaryDir dir;
    const QString gif = makeGif(dir);
    ASSERT_FALSE(gif.isEmpty()) << "ffmpeg could not make a GIF";

    GifImage first(gif);
    ASSERT_NE(first.movie(), nullptr);
    EXPECT_EQ(first.height(), GifImage::kHeight);
    EXPECT_EQ(first.width(), 160);
    EXPECT_EQ(first.movie()->frameCount(), 5);
    ASSERT_TRUE(testsupport::runUntil([&] { return first.movie()->currentFrameNumber() > 1; }));

    GifImage again(gif);
    EXPECT_EQ(again.movie()->currentFrameNumber(), 0);
    testsupport::screenshot(&again, QStringLiteral("wallet-gif-image"));

    GifImage missing(dir.filePath(QStringLiteral("none.gif")));
    EXPECT_EQ(missing.movie(), nullptr);
    EXPECT_EQ(missing.height(), GifImage::kHeight);
}
