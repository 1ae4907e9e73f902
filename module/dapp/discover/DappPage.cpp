#include "DappPage.h"

#include "dapp/discover/DiscoverCarousel.h"
#include "dapp/discover/DiscoverLogic.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "os/Log.h"
#include "wallet/RouteArguments.h"
#include "wallet/context/home/WalletHandler.h"
#include "wallet/model/DappEntity.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/widgets/LoadingWidget.h"
#include "wallet/widgets/WalletDialogs.h"
#include "wallet/widgets/WrapperImage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace discover {

namespace {

QString text(const QJsonObject& o, const char* camel, const char* snake = nullptr)
{
    return field(o, QLatin1String(camel), snake ? QLatin1String(snake) : QString()).value_or(QString());
}

QLabel* label(const QString& shown, int size, const QColor& color, QWidget* parent, int weight = 0)
{
    QLabel* l = kit::plainLabel(kit::textStyle(color, size, weight), parent, Qt::AlignCenter);
    l->setText(shown);
    return l;
}

} // namespace

DappPage::DappPage(WalletHandler* walletHandler, Ports ports, QWidget* parent)
    : QWidget(parent)
    , walletHandler_(walletHandler)
    , ports_(std::move(ports))
{
    setObjectName(QStringLiteral("discover"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 8, 0, 0);
    outer->setSpacing(8);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(15, 0, 15, 0);
    auto* box = new kit::DecoratedBox(this);
    box->setDecoration(kit::DecorationFactory::inputDecoration(std::nullopt, 18));
    box->setFixedHeight(36);
    auto* inBox = new QHBoxLayout(box);
    inBox->setContentsMargins(12, 0, 12, 0);
    inBox->addWidget(
        label(QStringLiteral("\u2315"), kit::FontSize::callout, kit::CTheme::defaultTheme().secondaryText(), box));
    field_ = new QLineEdit(box);
    field_->setObjectName(QStringLiteral("discover.address"));
    field_->setFrame(false);
    field_->setStyleSheet(QStringLiteral("background: transparent;")
        + kit::textStyle(kit::CTheme::defaultTheme().mainText(), kit::FontSize::subhead));
    field_->setPlaceholderText(i18nIn(this, QStringLiteral("输入Dapp网址")));
    inBox->addWidget(field_, 1);
    row->addWidget(box, 1);
    auto* go = new QPushButton(QStringLiteral("\u2192"), this);
    go->setObjectName(QStringLiteral("discover.go"));
    go->setFlat(true);
    go->setFixedSize(36, 36);
    go->setStyleSheet(kit::textStyle(kit::CTheme::defaultTheme().mainText(), kit::FontSize::title3));
    // Only the button opens: submitting the field from the keyboard does nothing.
    connect(go, &QPushButton::clicked, this, [this] {
        if (const std::optional<QString> address = forwardAddress(field_->text()))
            open(*address);
    });
    row->addWidget(go);
    outer->addLayout(row);

    loading_ = new LoadingWidget(this);
    loading_->setObjectName(QStringLiteral("discover.loading"));
    outer->addWidget(loading_, 1);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("discover.scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    body_ = new QWidget(scroll);
    column_ = new QVBoxLayout(body_);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    scroll->setWidget(body_);
    scroll->hide();
    outer->addWidget(scroll, 1);
    failed_ = kit::failedLoadView(this, [this] {
        failed_->hide();
        loading_->show();
        [[maybe_unused]] QCoro::Task<void> again = load(QPointer<DappPage>(this));
    });
    failed_->setObjectName(QStringLiteral("discover.failed"));
    failed_->hide();
    outer->addWidget(failed_, 1);
    [[maybe_unused]] QCoro::Task<void> t = load(QPointer<DappPage>(this));
}

QCoro::Task<std::optional<DappEntity>> DappPage::fetchData(Ports ports)
{
    try {
        const std::optional<QJsonValue> data = ports.fetch ? co_await ports.fetch() : std::nullopt;
        if (!data || !data->isObject())
            co_return std::nullopt;
        co_return DappEntity::fromJson(data->toObject());
    } catch (const std::exception& e) {
        Log::info(QStringLiteral("Error fetching Dapp data: ") + QString::fromUtf8(e.what()));
        co_return std::nullopt;
    }
}

QCoro::Task<void> DappPage::load(QPointer<DappPage> self)
{
    const std::optional<DappEntity> entity = co_await fetchData(self->ports_);
    if (!self)
        co_return;
    if (!entity) {
        // Not a spinner for ever: the directory did not come, and may be asked again.
        self->loading_->hide();
        self->failed_->show();
        co_return;
    }
    self->show(*entity);
}

void DappPage::show(const DappEntity& entity)
{
    loading_->hide();
    body_->parentWidget()->parentWidget()->show();
    const QColor main = kit::CTheme::defaultTheme().mainText();
    const QColor grey = kit::CTheme::defaultTheme().secondaryText();
    QPointer<DappPage> self(this);

    const QList<BannerBean> banners = entity.bannerList.value_or(QList<BannerBean>());
    if (!banners.isEmpty()) {
        QStringList pictures;
        for (const BannerBean& b : banners)
            pictures << text(b.json, "imgUrl", "img_url");
        auto* carousel = new DiscoverCarousel(
            pictures, 23.0 / 12.0, 15,
            [self, banners](int index) {
                if (!self)
                    return;
                const QString url = text(banners.value(index).json, "url");
                if (url.startsWith(QLatin1String("http")))
                    self->open(url, 56);
            },
            body_);
        carousel->setObjectName(QStringLiteral("discover.banners"));
        column_->addWidget(carousel);
    }
    column_->addSpacing(20);

    if (entity.popularList && !entity.popularList->isEmpty()) {
        auto* strip = new QScrollArea(body_);
        strip->setFixedHeight(96);
        strip->setFrameShape(QFrame::NoFrame);
        strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* cards = new QWidget(strip);
        auto* line = new QHBoxLayout(cards);
        line->setContentsMargins(15, 0, 15, 0);
        line->setSpacing(10);
        int i = 0;
        for (const DappChainEntity& entry : *entity.popularList) {
            auto* card = new QWidget;
            auto* inCard = new QVBoxLayout(card);
            inCard->setContentsMargins(8, 8, 8, 8);
            inCard->setSpacing(2);
            inCard->addWidget(new WrapperImage(text(entry.json, "icon"), 20, 20), 0, Qt::AlignLeft);
            QLabel* name = label(text(entry.json, "projectName", "project_name"), 11, main, card);
            name->setAlignment(Qt::AlignLeft);
            inCard->addWidget(name);
            QLabel* desc = label(text(entry.json, "applicationDesc", "application_desc"), 8, grey, card);
            desc->setAlignment(Qt::AlignLeft);
            desc->setWordWrap(true);
            inCard->addWidget(desc, 1);
            const QString tag = text(entry.json, "labelType", "label_type");
            if (!tag.isEmpty()) {
                QLabel* badge = label(i18nIn(this, tag), 8, palette::white, card);
                badge->setFixedSize(30, 14);
                badge->setStyleSheet(badge->styleSheet() + QStringLiteral(" border-radius: 7px; background: ")
                    + kit::CTheme::btnGradient().styleSheet() + QLatin1Char(';'));
                inCard->addWidget(badge, 0, Qt::AlignHCenter);
            }
            auto* tap = new kit::CellGestureDetector(card, [self, json = entry.json] {
                if (self)
                    self->tapEntry(json, false);
            });
            tap->setDecoration(kit::DecorationFactory::inputDecoration());
            tap->setObjectName(QStringLiteral("discover.popular%1").arg(i++));
            tap->setFixedSize(108, 80);
            line->addWidget(tap);
        }
        line->addStretch(1);
        strip->setWidget(cards);
        column_->addWidget(strip);
        column_->addSpacing(28);
    }

    const int itemWidth = (390 - 60) / 4;
    int g = 0;
    for (const auto& [type, entries] :
        entity.byProjectType.value_or(QList<std::pair<QString, QList<DappChainEntity>>>())) {
        auto* section = new QWidget(body_);
        auto* sectionColumn = new QVBoxLayout(section);
        sectionColumn->setContentsMargins(15, 0, 15, 25);
        sectionColumn->setSpacing(12);
        QLabel* title = label(type, 16, main, section, 600);
        title->setAlignment(Qt::AlignLeft);
        sectionColumn->addWidget(title);
        const QString groupName = QStringLiteral("discover.group%1").arg(g++);
        if (!entries.isEmpty() && text(entries.first().json, "isBanner", "is_banner") == QLatin1String("1")) {
            QStringList pictures;
            for (const DappChainEntity& e : entries) {
                const QString banner = text(e.json, "bannerImg", "banner_img");
                pictures << (banner.isEmpty() ? text(e.json, "icon") : banner);
            }
            auto* games = new DiscoverCarousel(
                pictures, 115.0 / 24.0, 0,
                [self, entries](int index) {
                    if (!self)
                        return;
                    const QJsonObject json = entries.value(index).json;
                    const QString url = text(json, "applicationUrl", "application_url");
                    if (url.startsWith(QLatin1String("http"))) {
                        Log::info(QStringLiteral("url_type:") + text(json, "urlType", "url_type"));
                        self->open(url, 56);
                        return;
                    }
                    [[maybe_unused]] QCoro::Task<QVariant> alert = DialogUtil::showAlertWithColorfulBg(
                        self, i18nIn(self, QStringLiteral("好的")), i18nIn(self, QStringLiteral("即将上线")));
                },
                section);
            games->setObjectName(groupName + QStringLiteral(".games"));
            sectionColumn->addWidget(games);
        } else {
            auto* grid = new QGridLayout;
            grid->setHorizontalSpacing(10);
            grid->setVerticalSpacing(30);
            int i = 0;
            for (const DappChainEntity& entry : entries) {
                auto* item = new QWidget;
                auto* inItem = new QVBoxLayout(item);
                inItem->setContentsMargins(0, 8, 0, 8);
                inItem->setSpacing(7);
                inItem->addWidget(new WrapperImage(text(entry.json, "icon"), 40, 40), 0, Qt::AlignHCenter);
                QLabel* name = label(text(entry.json, "projectName", "project_name"), 11, main, item);
                name->setWordWrap(true);
                inItem->addWidget(name);
                auto* tap = new kit::CellGestureDetector(item, [self, json = entry.json] {
                    if (self)
                        self->tapEntry(json, true);
                });
                tap->setDecoration(kit::DecorationFactory::inputDecoration());
                tap->setObjectName(groupName + QStringLiteral(".item%1").arg(i));
                tap->setFixedWidth(itemWidth);
                grid->addWidget(tap, i / 4, i % 4);
                ++i;
            }
            grid->setColumnStretch(4, 1);
            sectionColumn->addLayout(grid);
        }
        column_->addWidget(section);
    }
    column_->addStretch(1);
}

void DappPage::tapEntry(const QJsonObject& entry, bool itemRow)
{
    const std::optional<QString> url
        = field(entry, QStringLiteral("applicationUrl"), QStringLiteral("application_url"));
    switch (itemTap(url, field(entry, QStringLiteral("urlType"), QStringLiteral("url_type")), itemRow)) {
    case Tap::Nothing:
        return;
    case Tap::ComingSoon:
        if (ports_.screen.toast)
            // text-check: allow (the wallet catalogue's source key)
            ports_.screen.toast(QStringLiteral("敬请期待"), QVariant());
        return;
    case Tap::External:
        if (ports_.openExternal)
            ports_.openExternal(*url);
        return;
    case Tap::Open:
        open(*url);
        return;
    }
}

void DappPage::open(const QString& url, qint64 firstNetwork)
{
    [[maybe_unused]] QCoro::Task<void> t
        = startDapp(QPointer<QWidget>(this), url, walletHandler_, ports_, firstNetwork);
}

QCoro::Task<void> DappPage::startDapp(
    QPointer<QWidget> context, QString url, WalletHandler* walletHandler, Ports ports, qint64 firstNetwork)
{
    if (ports.prepare)
        co_await ports.prepare();
    if (!context || !walletHandler)
        co_return;
    const std::optional<Target> found
        = target(walletHandler->getChainList(), walletHandler->state().account, firstNetwork);
    if (!found) {
        if (ports.screen.toast)
            // text-check: allow (the wallet catalogue's source key)
            ports.screen.toast(QStringLiteral("当前钱包无可用地址"), QVariant());
        co_return;
    }
    if (!ports.screen.openRoute)
        co_return;
    co_await ports.screen.openRoute(QStringLiteral("/global_browser"),
        RouteArguments::list({ url, found->chain, *walletHandler->state().account, found->address }));
}

} // namespace discover
