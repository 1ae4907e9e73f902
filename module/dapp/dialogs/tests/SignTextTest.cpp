#include "dapp/dialogs/SignText.h"

#include "harness/TestSupport.h"

#include <gtest/gtest.h>
#include <optional>

TEST(SignText, AHexMessageReadsAsItsTextOnlyWhenItIsUtf8Text)
{
    const struct {
        const char* message;
        QString shown;
    } cases[] = {
        { "0x48656c6c6f2c20646170702e", QStringLiteral("Hello, dapp.") },
        { "0xe4bda0e5a5bd0a4f4b", QStringLiteral("你好\nOK") },
        // Not UTF-8, a byte that is no text, half a byte, no hex: as they came.
        { "0xc328", QStringLiteral("0xc328") },
        { "0x0001ff", QStringLiteral("0x0001ff") },
        { "0x48656c6c6", QStringLiteral("0x48656c6c6") },
        { "0x", QStringLiteral("0x") },
        { "Sign in to the dapp", QStringLiteral("Sign in to the dapp") },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SignText::readable(QString::fromLatin1(c.message)), c.shown) << c.message;
    // As long as a page may send: still read as its text.
    EXPECT_EQ(SignText::readable(QStringLiteral("0x") + QStringLiteral("61").repeated(128 * 1024)),
        QString(128 * 1024, QLatin1Char('a')));
}

TEST(SignText, AMessageIsReadOnAWorkerAsOnTheMainThread)
{
    for (const QString& message :
        { QStringLiteral("0x") + QStringLiteral("e4bda0").repeated(40000), QStringLiteral("0xc328"), QString() }) {
        std::optional<QString> shown;
        [](QString m, std::optional<QString>* out) -> QCoro::Task<void> {
            *out = co_await SignText::readableAsync(std::move(m));
        }(message, &shown);
        ASSERT_TRUE(testsupport::runUntil([&] { return shown.has_value(); }));
        EXPECT_EQ(*shown, SignText::readable(message)) << message.left(20).toStdString();
    }
}
