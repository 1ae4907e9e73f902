#include "ui/LimitedTextView.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

TEST(LimitedTextView, CutsAtTheLimitWithoutSplittingACharacter)
{
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
    struct Case {
        QString text;
        int limit;
        QString expected;
    };
    const QList<Case> cases {
        { "abcdef", 4, "abcd" },
        { "abcd", 4, "abcd" },
        { "abc" + face, 4, "abc" + face }, // the face is one character
        { "abcd" + face, 4, "abcd" },
        { "abcdef", 0, "abcdef" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(LimitedTextView::cutToLimit(c.text, c.limit), c.expected) << c.text.toStdString();
}

TEST(LimitedTextView, TypingStopsAtTheLimitButNotWhileComposing)
{
    LimitedTextView box;
    box.setObjectName(QStringLiteral("notice"));
    box.setup(QStringLiteral("最多500个字符"), 500);
    box.resize(300, 120);
    box.show();
    EXPECT_EQ(box.placeholderText(), QStringLiteral("最多500个字符"));
    EXPECT_EQ(box.counterText(), QStringLiteral("0/500"));
    box.setPlainText(QString(600, u'x'));
    EXPECT_EQ(box.toPlainText().size(), 500);
    EXPECT_EQ(box.counterText(), QStringLiteral("500/500"));
    ASSERT_TRUE(box.findChild<QLabel*>(QStringLiteral("notice.counter")));

    box.setPlainText(QString(499, u'x'));
    QInputMethodEvent composing(QStringLiteral("zhong"), {});
    QCoreApplication::sendEvent(&box, &composing);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("中文"));
    QCoreApplication::sendEvent(&box, &commit);
    EXPECT_EQ(box.toPlainText().size(), 500) << "the committed text is cut once composing ends";
}
