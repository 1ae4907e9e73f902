#include "im/base/FileTool.h"

#include "app/LanguageManager.h"
#include "harness/TestPaths.h"
#include "harness/TestSupport.h"
#include "im/base/AppHooks.h"
#include "im/base/Image.h"
#include "os/Paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
QString write(const QString& name, const QByteArray& content)
{
    const QString path = testsupport::home() + QLatin1Char('/') + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}

TEST(FileTool, ReadableSizes)
{
    const std::pair<qint64, const char*> cases[] = {
        { 0, "0字节" },
        { 1023, "1023字节" },
        { 1024, "1.00KB" },
        { 1536, "1.50KB" },
        { 1048575, "1024.00KB" },
        { 1048576, "1.00MB" },
        { 1073741824, "1.00GB" },
        { 1099511627776LL, "1.00TB" },
        { 1099511627776LL * 2048, "2048.00TB" },
    };
    LanguageManager::provideAppTexts();
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(FileTool::getConvenientFileSize(bytes), QString::fromUtf8(text)) << bytes;
    AppHooks::setLocalizedStringProvider({});
}

TEST(FileTool, FilesAndDirectories)
{
    EXPECT_EQ(FileTool::getCachedPath(), Paths::documents());
    const QString dir = testsupport::home() + QStringLiteral("/a/b/c");
    EXPECT_TRUE(FileTool::tryCreateDirs(dir));
    testsupport::LogCapture log;
    EXPECT_FALSE(FileTool::tryCreateDirs(dir)) << "an existing directory is left alone";
    EXPECT_TRUE(log.contains(QStringLiteral("目录 %1 创建成功了吗？0").arg(dir)));

    const QString file = write(QStringLiteral("1500_abc.amr"), "hello");
    EXPECT_TRUE(FileTool::fileExists(file));
    EXPECT_EQ(FileTool::fileSizeAtPath(file), 5);
    EXPECT_EQ(FileTool::fileSizeAtPath(file + QStringLiteral(".none")), 0);
    EXPECT_EQ(FileTool::getFileNameWithoutExt(file), QStringLiteral("1500_abc"));
    EXPECT_EQ(FileTool::getFileNameWithoutExt(QStringLiteral("/x/archive.tar.gz")), QStringLiteral("archive.tar"));

    EXPECT_TRUE(FileTool::removeFile(file));
    EXPECT_FALSE(FileTool::removeFile(file));
    EXPECT_FALSE(FileTool::fileExists(file));
}

TEST(FileTool, Md5OfFileContent)
{
    // RFC 1321 test suite values
    EXPECT_EQ(FileTool::getFileMD5WithPath(write(QStringLiteral("empty"), "")),
        QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(FileTool::getFileMD5WithPath(write(QStringLiteral("abc"), "abc")),
        QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    // more than one read block
    const QByteArray big(8192 * 3 + 17, 'x');
    EXPECT_EQ(FileTool::getFileMD5WithPath(write(QStringLiteral("big"), big)),
        QString::fromLatin1(QCryptographicHash::hash(big, QCryptographicHash::Md5).toHex()));
    EXPECT_TRUE(FileTool::getFileMD5WithPath(testsupport::home() + QStringLiteral("/missing")).isNull());
}

TEST(FileTool, RenameReplacesAndCopyRefuses)
{
    const QString from = write(QStringLiteral("from"), "new");
    const QString to = write(QStringLiteral("to"), "old");
    testsupport::LogCapture log;
    EXPECT_TRUE(FileTool::renameFile(from, to));
    EXPECT_EQ(read(to), QByteArray("new"));
    EXPECT_FALSE(FileTool::fileExists(from));
    EXPECT_TRUE(log.contains(QStringLiteral("【重命名文件】要重命名的目标文件%1 已存在，马上删除之。").arg(to)));
    EXPECT_TRUE(log.contains(QStringLiteral("【重命名文件】重命名 %1 为 %2 成功完成！").arg(from, to)));
    EXPECT_FALSE(FileTool::renameFile(from, to));
    EXPECT_EQ(read(to), QByteArray("new"));

    const QString other = write(QStringLiteral("other"), "other");
    EXPECT_FALSE(FileTool::copyFile(other, to));
    EXPECT_EQ(read(to), QByteArray("new"));
    const QString copy = testsupport::home() + QStringLiteral("/copy");
    EXPECT_TRUE(FileTool::copyFile(other, copy));
    EXPECT_EQ(read(copy), QByteArray("other"));
}

TEST(FileTool, ReadBlocks)
{
    const QString path = write(QStringLiteral("blocks"), "0123456789");
    EXPECT_EQ(FileTool::readBlockFromFile(path, 0, 4), QByteArray("0123"));
    EXPECT_EQ(FileTool::readBlockFromFile(path, 8, 4), QByteArray("89"));
    EXPECT_EQ(FileTool::readBlockFromFile(path, 10, 4), QByteArray(""));
    EXPECT_TRUE(FileTool::readBlockFromFile(testsupport::home() + QStringLiteral("/missing"), 0, 4).isNull());
}

TEST(Image, SquareCropAndResize)
{
    QImage wide(300, 100, QImage::Format_ARGB32);
    wide.fill(Qt::red);
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x)
            wide.setPixelColor(x, y, Qt::blue); // the centred square is blue
    const QImage square = Image::square(wide, 50);
    EXPECT_EQ(square.size(), QSize(50, 50));
    EXPECT_EQ(square.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(square.pixelColor(49, 49), QColor(Qt::blue));

    const QImage cut = Image::crop(wide, 90, 0, 20, 10);
    EXPECT_EQ(cut.size(), QSize(20, 10));
    EXPECT_EQ(cut.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(cut.pixelColor(19, 0), QColor(Qt::blue));
    EXPECT_TRUE(Image::crop(wide, 400, 0, 10, 10).isNull());

    const QImage scaled = Image::resize(wide, 30, 10, 2);
    EXPECT_EQ(scaled.size(), QSize(60, 20));
    EXPECT_EQ(scaled.devicePixelRatio(), 2);
}

TEST(FileTool, VideoFirstFrame)
{
    // Decoded where it is asked for: no event loop runs meanwhile, so nothing
    // posted before (a screen's deletion, say) happens under the caller.
    bool ranMeanwhile = false;
    QTimer::singleShot(0, [&] { ranMeanwhile = true; });
    const QImage frame = FileTool::getVideoPreViewImageFromPath(
        testpaths::inSource(QStringLiteral(TOLVANA_IM_BASE_TEST_DATA "/first-frame.avi")));
    EXPECT_FALSE(ranMeanwhile);
    testsupport::drainEvents();
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(frame.size(), QSize(32, 16));
    // the fixture: green top rows, red left half, blue right half
    const auto near = [](QColor a, QColor b) {
        return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
    };
    EXPECT_TRUE(near(frame.pixelColor(4, 0), Qt::green));
    EXPECT_TRUE(near(frame.pixelColor(4, 10), Qt::red));
    EXPECT_TRUE(near(frame.pixelColor(28, 10), Qt::blue));

    testsupport::LogCapture log;
    const QString bad = write(QStringLiteral("bad.mp4"), "not a video");
    EXPECT_TRUE(FileTool::getVideoPreViewImageFromPath(bad).isNull());
    EXPECT_TRUE(FileTool::getVideoPreViewImageFromPath(testsupport::home() + QStringLiteral("/none.mp4")).isNull());
    EXPECT_TRUE(log.contains(QStringLiteral("中读取视频第一帧图片时出错了，原因是：")));
}
