#include "ConfirmMnemonic.h"

#include "kit/KitWidgets.h"
#include "kit/ThemeColorData.h"
#include "wallet/utils/WalletI18n.h"
#include "wallet/widgets/ScreenParts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// A word in a bordered box that answers a tap when given one.
QWidget* wordBox(const QString& word, bool highlighted, bool dimmed, std::function<void()> onTap, QWidget* parent,
    const QString& name)
{
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    QColor text = theme.mainText();
    if (dimmed)
        text.setAlphaF(0.4);
    QLabel* label = screenparts::label(word, 14, text, nullptr, {}, 500, Qt::AlignCenter);
    label->setMinimumHeight(40);
    auto* box = new kit::CellGestureDetector(label, std::move(onTap), parent);
    box->setObjectName(name);
    box->setDecoration(kit::DecorationFactory::borderDecoration(highlighted ? theme.accent() : theme.hairline(), 1.5));
    return box;
}

} // namespace

ConfirmMnemonic::ConfirmMnemonic(Fields fields, QWidget* parent)
    : QWidget(parent)
    , fields_(std::move(fields))
{
    setObjectName(QStringLiteral("ConfirmMnemonic"));
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 24);
    column->setSpacing(12);
    column->addWidget(screenparts::label(
        i18n(QStringLiteral("验证助记词")), 23, theme.mainText(), this, QStringLiteral("confirmMnemonic.title"), 600));
    column->addWidget(screenparts::label(i18n(QStringLiteral("请按顺序验证助记词")), 13, theme.secondaryText(), this));

    auto* answers = new QGridLayout;
    answers->setHorizontalSpacing(10);
    for (int i = 0; i < 3; ++i) {
        const QString position = i < fields_.positions.size() ? QString::number(fields_.positions[i]) : QString();
        answers->addWidget(screenparts::label(i18n(QStringLiteral("第@个"), position), 12, theme.secondaryText(), this,
                               QStringLiteral("confirmMnemonic.position") + QString::number(i), 0, Qt::AlignCenter),
            0, i);
        const bool filled = i < fields_.picked.size();
        const QString word = filled ? fields_.picked[i] : QString();
        std::function<void()> putBack;
        if (filled && fields_.onPutBack)
            putBack = [this, word] { fields_.onPutBack(word); };
        answers->addWidget(wordBox(word, filled, false, std::move(putBack), this,
                               QStringLiteral("confirmMnemonic.slot") + QString::number(i)),
            1, i);
    }
    column->addLayout(answers);
    column->addSpacing(12);

    auto* pool = new QGridLayout;
    pool->setHorizontalSpacing(10);
    pool->setVerticalSpacing(10);
    for (int i = 0; i < fields_.pool.size(); ++i) {
        const QString word = fields_.pool[i];
        const bool picked = fields_.picked.contains(word);
        std::function<void()> pick;
        if (!picked && fields_.canPickMore && fields_.onPick)
            pick = [this, word] { fields_.onPick(word); };
        pool->addWidget(wordBox(word, !picked, picked, std::move(pick), this,
                            QStringLiteral("confirmMnemonic.pool") + QString::number(i)),
            i / 3, i % 3);
    }
    column->addLayout(pool);
    column->addStretch(1);
    column->addWidget(screenparts::primaryButton(
        i18n(QStringLiteral("确认")), fields_.onConfirm, this, QStringLiteral("confirmMnemonic.confirm")));
}
