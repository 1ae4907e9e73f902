#include "dapp/dialogs/LongTextLabel.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>

// The long text label answers every size question as QLabel does for the
// same text, font and margins, asked once or again, and after a real change
// of any of them; the font given again changes nothing.
TEST(LongTextLabel, MeasuresAsALabelDoesAndAgainAfterARealChange)
{
    QLabel plain;
    plain.setTextFormat(Qt::PlainText);
    plain.setWordWrap(true);
    LongTextLabel label;
    for (QLabel* l : { &plain, static_cast<QLabel*>(&label) }) {
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    const QString words = QStringLiteral("a long text to sign\u200B").repeated(50);
    const struct {
        const char* what;
        std::function<void(QLabel&)> change;
    } steps[] = {
        { "a long text", [&](QLabel& l) { l.setText(words); } },
        { "a style's font", [](QLabel& l) { l.setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 500;")); } },
        { "the same font again",
            [](QLabel& l) { l.setStyleSheet(QStringLiteral("font-weight: 500; font-size: 15px;")); } },
        { "a bigger font", [](QLabel& l) { l.setStyleSheet(QStringLiteral("font-size: 22px;")); } },
        { "margins", [](QLabel& l) { l.setContentsMargins(12, 4, 12, 4); } },
        { "another text", [&](QLabel& l) { l.setText(QStringLiteral("b").repeated(900)); } },
    };
    for (const auto& step : steps) {
        step.change(plain);
        step.change(label);
        plain.ensurePolished();
        label.ensurePolished();
        for (int ask = 0; ask < 2; ++ask) {
            EXPECT_EQ(label.sizeHint(), plain.sizeHint()) << step.what;
            EXPECT_EQ(label.minimumSizeHint(), plain.minimumSizeHint()) << step.what;
            for (int width : { 120, 344, 600 })
                EXPECT_EQ(label.heightForWidth(width), plain.heightForWidth(width)) << step.what << " at " << width;
        }
    }
}
