#include "WalletTheme.h"

#include <QWidget>

void WalletTheme::apply(QWidget* root)
{
    QFont font = root->font();
    font.setFamily(QString::fromLatin1(kFontFamily));
    root->setFont(font);
}

namespace {

kit::SubmitButtonStyle buttonBase(const QString& title, std::function<void()> onTap)
{
    kit::SubmitButtonStyle style;
    style.title = title;
    style.titleSize = kit::FontSize::headline;
    style.height = WalletTheme::kButtonHeight;
    style.radius = WalletTheme::kButtonRadius;
    style.onTap = std::move(onTap);
    return style;
}

} // namespace

kit::SubmitButton* WalletTheme::filledButton(
    const QWidget* context, const QString& title, std::function<void()> onTap, QWidget* parent)
{
    const kit::ThemeColorData& theme = kit::CTheme::of(context);
    kit::SubmitButtonStyle style = buttonBase(title, std::move(onTap));
    style.color = theme.accent();
    style.textColor = theme.white();
    auto* button = new kit::SubmitButton(std::move(style), parent);
    QColor faint = theme.accent();
    faint.setAlpha(kDisabledAlpha);
    button->setDisabledColor(faint);
    return button;
}

kit::SubmitButton* WalletTheme::outlinedButton(
    const QWidget* context, const QString& title, std::function<void()> onTap, QWidget* parent)
{
    const kit::ThemeColorData& theme = kit::CTheme::of(context);
    kit::SubmitButtonStyle style = buttonBase(title, std::move(onTap));
    style.color = QColor(Qt::transparent);
    style.showBorder = true;
    style.borderColor = theme.accent();
    style.textColor = theme.accent();
    auto* button = new kit::SubmitButton(std::move(style), parent);
    button->setDisabledColor(QColor(Qt::transparent));
    button->setBorderWidth(kOutlineWidth);
    return button;
}
