#include "OnboardingPage.h"

#include "shell/RootApp.h"
#include "shell/ShellContext.h"

#include "veneer/EngineContext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace shell {
namespace {

QPixmap iconTile(const OnboardingItem& item, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, size, size);
    fill.setColorAt(0, item.gradient.value(0));
    fill.setColorAt(1, item.gradient.value(1));
    QPainterPath tile;
    tile.addRoundedRect(QRectF(0, 0, size, size), 32, 32);
    painter.fillPath(tile, fill);
    QLinearGradient gloss(0, 0, size, size);
    gloss.setColorAt(0, QColor(255, 255, 255, 70));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillPath(tile, gloss);
    QFont font = painter.font();
    font.setPixelSize(size / 2);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, item.icon);
    return pixmap;
}

// The icon tile, scaled about its centre: 0.8 off the current page, growing
// to 1.0 with an elastic curve when its page becomes current.
class IconTile : public QWidget {
public:
    IconTile(const QPixmap& tile, QWidget* parent)
        : QWidget(parent)
        , tile_(tile)
    {
        setObjectName(QStringLiteral("iconTile"));
        setFixedSize(tile.size() + QSize(40, 40));
    }
    void setScale(double scale)
    {
        scale_ = scale;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(width() / 2.0, height() / 2.0);
        painter.scale(scale_, scale_);
        painter.drawPixmap(QPointF(-tile_.width() / 2.0, -tile_.height() / 2.0), tile_);
    }

private:
    QPixmap tile_;
    double scale_ = 0.8;
};

QWidget* slide(const OnboardingItem& item, QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(32, 0, 32, 0);
    column->addStretch();
    column->addWidget(new IconTile(iconTile(item, 140), page), 0, Qt::AlignHCenter);
    column->addSpacing(20);
    auto* title = new QLabel(item.title, page);
    title->setObjectName(QStringLiteral("slideTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: white; font-size: 30px; font-weight: 700;"));
    column->addWidget(title);
    auto* subtitle = new QLabel(item.subtitle, page);
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setStyleSheet(QStringLiteral("color: %1; font-size: 16px; font-weight: 500;").arg(item.gradient.value(0).name()));
    column->addWidget(subtitle);
    column->addSpacing(20);
    auto* description = new QLabel(item.description, page);
    description->setAlignment(Qt::AlignCenter);
    description->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 15px; line-height: 160%;"));
    column->addWidget(description);
    column->addStretch();
    return page;
}

} // namespace

QList<OnboardingItem> OnboardingPage::items()
{
    return {
        { QStringLiteral("$"), QStringLiteral("多币种钱包"), QStringLiteral("Multi-Currency Wallet"),
          QStringLiteral("支持 USD、HKD、USDT 等多种货币\n一站式管理您的全球资产"), { QColor(0x3B8DD4), QColor(0x1E5BB8) } },
        { QStringLiteral("⇄"), QStringLiteral("极速兑换"), QStringLiteral("Instant Exchange"),
          QStringLiteral("实时汇率、零手续费\n秒级完成货币兑换"), { QColor(0x7EC8E8), QColor(0x3B8DD4) } },
        { QStringLiteral("✓"), QStringLiteral("银行级安全"), QStringLiteral("Bank-Level Security"),
          QStringLiteral("256位加密保护\n您的资产安全是我们的首要任务"), { QColor(0x10B981), QColor(0x059669) } },
        { QStringLiteral("◎"), QStringLiteral("全球转账"), QStringLiteral("Global Transfers"),
          QStringLiteral("覆盖全球 180+ 国家和地区\n轻松实现跨境资金流转"), { QColor(0x3B82F6), QColor(0x2563EB) } },
    };
}

OnboardingPage::OnboardingPage(std::function<void()> onComplete, std::function<void()> onSkip, QWidget* parent)
    : BrandBackground(parent)
    , onComplete_(std::move(onComplete))
    , onSkip_(std::move(onSkip))
    , items_(items())
{
    setObjectName(QStringLiteral("onboarding"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 54, 20, 0);
    // The bottom controls stay above the home indicator.
    RootApp::keepAboveBottomInset(this, 24);

    auto* header = new QHBoxLayout();
    auto* logo = new QLabel(this);
    logo->setPixmap(Brand::logo(32));
    header->addWidget(logo);
    auto* name = new QLabel(QStringLiteral("Tolvana"), this);
    name->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: 700;"));
    header->addWidget(name);
    header->addStretch();
    auto* skipButton = new QPushButton(QStringLiteral("跳过"), this);
    skipButton->setObjectName(QStringLiteral("skipButton"));
    skipButton->setFlat(true);
    skipButton->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.7); font-size: 15px; border: none;"));
    connect(skipButton, &QPushButton::clicked, this, [this] { skip(); });
    header->addWidget(skipButton);
    column->addLayout(header);

    pager_ = new QStackedWidget(this);
    pager_->setObjectName(QStringLiteral("onboardingPager"));
    for (const OnboardingItem& item : items_)
        pager_->addWidget(slide(item, pager_));
    column->addWidget(pager_, 1);

    auto* dots = new QHBoxLayout();
    dots->addStretch();
    for (int i = 0; i < items_.size(); ++i) {
        auto* bar = new QLabel(this);
        bar->setFixedHeight(8);
        indicator_.append(bar);
        dots->addWidget(bar);
    }
    dots->addStretch();
    column->addLayout(dots);
    column->addSpacing(28);

    action_ = new QPushButton(this);
    action_->setObjectName(QStringLiteral("actionButton"));
    action_->setFixedHeight(56);
    action_->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 17px; font-weight: 600; border: none;"
                                          " border-radius: 16px; background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                                          " stop:0 #3B8DD4, stop:1 #1E5BB8); }"));
    connect(action_, &QPushButton::clicked, this, [this] { nextPage(); });
    column->addWidget(action_);
    refresh();
}

void OnboardingPage::nextPage()
{
    if (current_ < items_.size() - 1) {
        pager_->setCurrentIndex(current_ + 1);
        onPageChanged(current_ + 1);
    } else {
        complete();
    }
}

void OnboardingPage::onPageChanged(int index)
{
    if (index < 0 || index >= items_.size())
        return;
    pager_->setCurrentIndex(index);
    current_ = index;
    refresh();
    ShellContext::haptic(QStringLiteral("selection"), engine_.get());
}

void OnboardingPage::complete()
{
    ShellContext::haptic(QStringLiteral("medium"), engine_.get());
    if (onComplete_)
        onComplete_();
}

void OnboardingPage::skip()
{
    ShellContext::haptic(QStringLiteral("light"), engine_.get());
    if (onSkip_)
        onSkip_();
}

void OnboardingPage::refresh()
{
    const bool last = current_ == items_.size() - 1;
    action_->setText(last ? QStringLiteral("立即开始  ✓") : QStringLiteral("继续  →"));
    action_->setProperty("label", last ? QStringLiteral("立即开始") : QStringLiteral("继续"));
    for (int i = 0; i < indicator_.size(); ++i) {
        const bool on = i == current_;
        indicator_[i]->setFixedWidth(on ? 32 : 8);
        indicator_[i]->setStyleSheet(on ? QStringLiteral("background: #3B82F6; border-radius: 4px;")
                                        : QStringLiteral("background: rgba(255,255,255,0.25); border-radius: 4px;"));
    }
    setGlow(items_.value(current_).gradient.value(0));
    // The current page's tile grows from 0.8 to 1.0 over 600 ms; the others stay at 0.8.
    for (int i = 0; i < pager_->count(); ++i) {
        auto* tile = dynamic_cast<IconTile*>(pager_->widget(i)->findChild<QWidget*>(QStringLiteral("iconTile")));
        if (!tile)
            continue;
        if (i != current_) {
            tile->setScale(0.8);
            continue;
        }
        auto* grow = new QVariantAnimation(tile);
        grow->setDuration(600);
        grow->setStartValue(0.8);
        grow->setEndValue(1.0);
        grow->setEasingCurve(QEasingCurve::OutElastic);
        QObject::connect(grow, &QVariantAnimation::valueChanged, tile, [tile](const QVariant& v) { tile->setScale(v.toDouble()); });
        grow->start(QAbstractAnimation::DeleteWhenStopped);
        tile->setProperty("grow", QVariant::fromValue<QObject*>(grow));
    }
}

void OnboardingPage::finishAnimations()
{
    for (QWidget* tile : findChildren<QWidget*>(QStringLiteral("iconTile")))
        if (auto* grow = qobject_cast<QVariantAnimation*>(tile->property("grow").value<QObject*>()))
            grow->setCurrentTime(grow->duration());
}

} // namespace shell
