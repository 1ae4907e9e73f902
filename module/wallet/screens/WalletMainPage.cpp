#include "WalletMainPage.h"

#include "WalletTabButton.h"
#include "kit/BottomSheets.h"
#include "kit/Palette.h"
#include "os/Log.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/widgets/BackgroundScaffold.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

WalletMainPage::WalletMainPage(PageFactory makePage, QWidget* parent)
    : TranslatedPage(parent)
    , makePage_(std::move(makePage))
    , selected_(new SelectedTab)
    , background_(BackgroundScaffold::backgroundPicture())
{
    setObjectName(QStringLiteral("walletMain"));
    selected_->setParent(this);
    if (background_.isNull())
        Log::info(QStringLiteral("【WalletMainPage】背景图加载失败，使用白色背景"));
    const kit::ScreenMetrics metrics = kit::ScreenMetrics::of(parent ? parent : this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, metrics.topInset, 0, 0);
    column->setSpacing(0);
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("walletMain.content"));
    auto* contentLayout = new QVBoxLayout(content_);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(content_, 1);

    bar_ = new QWidget(this);
    bar_->setObjectName(QStringLiteral("walletMain.bar"));
    bar_->setAutoFillBackground(true);
    QPalette white = bar_->palette();
    white.setColor(QPalette::Window, palette::white);
    bar_->setPalette(white);
    auto* row = new QHBoxLayout(bar_);
    row->setSpacing(0);
    const QList<WalletTabItem>& table = WalletMainTabs::items();
    for (int i = 0; i < table.size(); ++i) {
        auto* item = new WalletTabButton(i, table[i], bar_);
        connect(item, &QAbstractButton::clicked, this, [this, i] { tapped(i); });
        row->addWidget(item, 1);
        items_.append(item);
    }
    column->addWidget(bar_);
    layoutBar();
    retranslate();
    // The home's records button sets the holder too.
    connect(selected_, &SelectedTab::changed, this, [this](int index) { show(index); });
    show(0);
}

int WalletMainPage::barHeight() const
{
    return WalletMainTabs::barHeight(kit::ScreenMetrics::of(this).bottomInset);
}

void WalletMainPage::layoutBar()
{
    const int bottom = kit::ScreenMetrics::of(this).bottomInset;
    const int inset = WalletMainTabs::inset(bottom);
    bar_->setFixedHeight(WalletMainTabs::barHeight(bottom));
    bar_->layout()->setContentsMargins(0, 0, 0, inset);
    Log::debug(QStringLiteral("【WalletMainPage】build: size=%1x%2 bottomInset=%3 inset=%4 barHeight=%5")
            .arg(width())
            .arg(height())
            .arg(bottom)
            .arg(inset)
            .arg(bar_->height()));
    Log::debug(QStringLiteral("【WalletMainPage底栏】构建底部导航: safeBottom=%1 inset=%2 height=%3")
            .arg(bottom)
            .arg(inset)
            .arg(bar_->height()));
}

void WalletMainPage::retranslate()
{
    const QList<WalletTabItem>& table = WalletMainTabs::items();
    for (int i = 0; i < items_.size(); ++i)
        items_[i]->setLabel(i18nIn(this, table[i].label));
}

void WalletMainPage::tapped(int index)
{
    Log::info(QStringLiteral("【WalletMainPage底栏】点击 Tab: ") + QString::number(index) + QStringLiteral(" -> ")
        + i18nIn(this, WalletMainTabs::items().value(index).label));
    selected_->setValue(index);
}

void WalletMainPage::show(int index)
{
    for (int i = 0; i < items_.size(); ++i)
        items_[i]->setSelected(i == index);
    Log::debug(QStringLiteral("【WalletMainPage底栏】items=%1 selected=%2").arg(items_.size()).arg(index));
    // The old page goes with its local state; the new one is built fresh.
    // Taps arrive outside the engine's dispatch; the pages read its services.
    const shell::EngineRef engine = shell::EngineRef::of(this);
    QWidget* next = !makePage_ ? nullptr
        : engine               ? engine.run([&] { return makePage_(index, selected_); })
                               : makePage_(index, selected_);
    if (page_) {
        page_->hide();
        page_->deleteLater();
    }
    page_ = next;
    if (next) {
        next->setParent(content_);
        content_->layout()->addWidget(next);
        next->show();
        ++pagesBuilt_;
    }
}

void WalletMainPage::resizeEvent(QResizeEvent* event)
{
    TranslatedPage::resizeEvent(event);
    layoutBar();
}

void WalletMainPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette::white);
    if (!background_.isNull()) {
        const QSize cover = background_.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        painter.drawPixmap(QRect(QPoint((width() - cover.width()) / 2, 0), cover), background_);
    }
}
