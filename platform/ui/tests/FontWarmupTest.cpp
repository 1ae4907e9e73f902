#include "ui/FontWarmup.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <gtest/gtest.h>

// A program that ends before its application is made leaves no worker behind.
TEST(FontWarmup, EndsWhenTheApplicationNeverComes)
{
    auto fonts = std::make_unique<FontWarmup>();
    fonts.reset();
    SUCCEED();
}

// Text measured and drawn on the main thread while the worker reads the font
// list comes out as it does once the list is read.
TEST(FontWarmup, TextDrawnMeanwhileMatchesTextDrawnAfter)
{
    const QString text = QStringLiteral("Tolvana 你好 ok");
    FontWarmup fonts;
    fonts.applicationMade();
    QImage during(200, 40, QImage::Format_ARGB32_Premultiplied);
    during.fill(Qt::white);
    int widthDuring = 0;
    {
        QPainter painter(&during);
        painter.setFont(QGuiApplication::font());
        painter.drawText(during.rect(), Qt::AlignCenter, text);
        widthDuring = painter.fontMetrics().horizontalAdvance(text);
    }
    fonts.wait();

    EXPECT_FALSE(QFontDatabase::families().isEmpty());
    EXPECT_EQ(QFontMetrics(QGuiApplication::font()).horizontalAdvance(text), widthDuring);
    QImage after(during.size(), during.format());
    after.fill(Qt::white);
    {
        QPainter painter(&after);
        painter.setFont(QGuiApplication::font());
        painter.drawText(after.rect(), Qt::AlignCenter, text);
    }
    EXPECT_EQ(after, during);
}

// The application's end waits for the worker: nothing reads fonts after the
// window system is gone.
TEST(FontWarmup, TheApplicationsEndWaitsForTheWorker)
{
    FontWarmup fonts;
    fonts.applicationMade();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_TRUE(fonts.ended());
}
