#include "ui/NavigationBar.h"

#include "ui/HostPalette.h"

#include <QLabel>
#include <QToolButton>

namespace {
constexpr int kSideMargin = 8;
constexpr int kButtonMaxWidth = 110;
}

NavigationBar::NavigationBar(QWidget* parent)
    : QWidget(parent)
    , title_(new QLabel(this))
    , back_(new QToolButton(this))
    , left_(new QToolButton(this))
    , right_(new QToolButton(this))
{
    setObjectName(QStringLiteral("navigationBar"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(hostpalette::sheet(
        QStringLiteral("#navigationBar { background-color: @grey97; border-bottom: 1px solid @separator; }"
                       "QToolButton { border: none; color: @actionBlue; font-size: 16px; }"
                       "QToolButton:disabled { color: @blue50Alpha50; }")));
    title_->setObjectName(QStringLiteral("navTitleLabel"));
    title_->setTextFormat(Qt::PlainText);
    title_->setAlignment(Qt::AlignCenter);
    QFont f = title_->font();
    f.setPixelSize(17);
    f.setBold(true);
    title_->setFont(f);
    back_->setObjectName(QStringLiteral("navBackButton"));
    back_->setText(QStringLiteral("‹"));
    left_->setObjectName(QStringLiteral("navLeftButton"));
    right_->setObjectName(QStringLiteral("navRightButton"));
    back_->hide();
    left_->hide();
    right_->hide();
    connect(back_, &QToolButton::clicked, this, &NavigationBar::backTapped);
    connect(left_, &QToolButton::clicked, this, [this] {
        if (auto action = leftItem_.action)
            action();
    });
    connect(right_, &QToolButton::clicked, this, [this] {
        if (auto action = rightItem_.action)
            action();
    });
}

void NavigationBar::setAppearance(const Appearance& a)
{
    const QString disabled
        = QStringLiteral("rgba(%1, %2, %3, 128)").arg(a.tint.red()).arg(a.tint.green()).arg(a.tint.blue());
    setStyleSheet(QStringLiteral("#navigationBar { background-color: %1; border-bottom: 1px solid %2; }"
                                 "QToolButton { border: none; color: %3; font-size: 16px; }"
                                 "QToolButton:disabled { color: %4; }")
            .arg(a.background.name(QColor::HexArgb), a.shadow.name(QColor::HexArgb), a.tint.name(), disabled));
    title_->setFont(a.titleFont);
    QPalette palette = title_->palette();
    palette.setColor(QPalette::WindowText, a.titleColor);
    title_->setPalette(palette);
}

void NavigationBar::setTitle(const QString& title)
{
    title_->setText(title);
}

QString NavigationBar::title() const
{
    return title_->text();
}

void NavigationBar::setBackVisible(bool visible)
{
    backVisible_ = visible;
    back_->setVisible(visible);
    relayout();
}

void NavigationBar::applyItem(QToolButton* button, const BarButtonItem& item)
{
    button->setText(item.title);
    button->setIcon(item.icon);
    button->setToolButtonStyle(item.icon.isNull() ? Qt::ToolButtonTextOnly
            : item.title.isEmpty()                ? Qt::ToolButtonIconOnly
                                                  : Qt::ToolButtonTextBesideIcon);
    button->setEnabled(item.enabled);
    button->setStyleSheet(item.styleSheet);
    button->setVisible(!item.isEmpty());
}

void NavigationBar::setLeftItem(const BarButtonItem& item)
{
    leftItem_ = item;
    applyItem(left_, item);
    relayout();
}

void NavigationBar::setRightItem(const BarButtonItem& item)
{
    rightItem_ = item;
    applyItem(right_, item);
    relayout();
}

void NavigationBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void NavigationBar::relayout()
{
    const int h = height();
    auto place = [h](QToolButton* b, int x) {
        const int w = qMin(kButtonMaxWidth, qMax(h, b->sizeHint().width()));
        b->setGeometry(x < 0 ? -x - w : x, 0, w, h);
        return w;
    };
    int leftWidth = 0;
    if (!leftItem_.isEmpty())
        leftWidth = place(left_, kSideMargin);
    else if (backVisible_)
        leftWidth = place(back_, kSideMargin);
    int rightWidth = 0;
    if (!rightItem_.isEmpty())
        rightWidth = place(right_, -(width() - kSideMargin));
    const int side = kSideMargin + qMax(leftWidth, rightWidth) + 4;
    title_->setGeometry(side, 0, qMax(0, width() - 2 * side), h);
}
