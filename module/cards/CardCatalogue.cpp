#include "cards/CardCatalogue.h"

#include "cards/CardFace.h"
#include "cards/CardOpenPage.h"
#include "cards/CardPageParts.h"
#include "finance/FinanceCalls.h"
#include "finance/FinanceText.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "shell/PushAndWait.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace cards {
namespace {

namespace look = finance::look;
using finance::textLabel;

enum Face { kSpinner = 0, kError = 1, kContent = 2 };

QString kindOf(const QJsonObject& type)
{
    return firstText(type, { "card_type" }).toLower();
}

} // namespace

QList<QJsonObject> CardCatalogue::filtered(const QList<QJsonObject>& types, int filter)
{
    if (filter == All)
        return types;
    const QString wanted = filter == Virtual ? QStringLiteral("virtual") : QStringLiteral("physical");
    QList<QJsonObject> out;
    for (const QJsonObject& type : types)
        if (kindOf(type) == wanted)
            out << type;
    return out;
}

QString CardCatalogue::organizationName(const QJsonObject& type)
{
    const QString text = firstText(type, { "organization" });
    const QString lower = text.toLower();
    if (lower.contains(QLatin1String("master")))
        return QStringLiteral("MasterCard");
    if (lower.contains(QLatin1String("visa")))
        return QStringLiteral("Visa");
    return text;
}

QString CardCatalogue::typeDisplay(const QJsonObject& type, const QString& language)
{
    const QString kind = kindOf(type);
    if (kind == QLatin1String("virtual"))
        return cardTextIn(language, QStringLiteral("catalogue.typeVirtual"));
    if (kind == QLatin1String("physical"))
        return cardTextIn(language, QStringLiteral("catalogue.typePhysical"));
    return firstText(type, { "card_type_str" }, cardTextIn(language, QStringLiteral("catalogue.typeDebit")));
}

QString CardCatalogue::typeLine(const QJsonObject& type, const QString& language)
{
    const QString currency = firstText(type, { "fiat_currency" });
    return typeDisplay(type, language)
        + (currency.isEmpty() ? QString() : QStringLiteral(" (") + currency + QLatin1Char(')'));
}

QString CardCatalogue::binLine(const QJsonObject& type)
{
    const QString bin = firstText(type, { "card_bin" });
    if (bin.isEmpty())
        return {};
    const QString country = firstText(type, { "country" });
    return QStringLiteral("BIN: ") + bin + (country.isEmpty() ? QString() : QStringLiteral(" · ") + country);
}

QString CardCatalogue::feeLine(const QJsonObject& type, const QString& language)
{
    return cardTextIn(language, QStringLiteral("catalogue.txFee")) + QStringLiteral(": ")
        + firstText(type, { "transaction_fee" }, QStringLiteral("0")) + QLatin1Char('%');
}

QString CardCatalogue::cardFeeLine(const QJsonObject& type, const QString& language)
{
    return cardTextIn(language, QStringLiteral("catalogue.cardFee")) + QStringLiteral(": ")
        + firstText(type, { "price" }, QStringLiteral("0")) + QLatin1Char(' ')
        + firstText(type, { "price_currency" }, QStringLiteral("USDT"));
}

ApplyPage::ApplyPage(QWidget* parent)
    : QWidget(parent)
    , engine_(shell::EngineRef::of(parent))
{
    pageBackground(this, QStringLiteral("ApplyPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const HeaderBand header = headerBand(this, QStringLiteral("apply"));
    header.band->setColors({ look::kDarkBlue, look::kBlue });
    title_ = header.title;
    auto* tabs = new QHBoxLayout;
    const char* glyphs[] = { "▭", "◆", "◎", "☂" };
    for (int i = 0; i < 4; ++i) {
        auto* tab = new QPushButton(header.band);
        tab->setObjectName(QStringLiteral("apply.tab%1").arg(i));
        tab->setFlat(true);
        tab->setCursor(Qt::PointingHandCursor);
        tab->setProperty("glyph", QString::fromUtf8(glyphs[i]));
        connect(tab, &QPushButton::clicked, this, [this, i] {
            topTab_ = i;
            render();
        });
        tabs_ << tab;
        tabs->addWidget(tab, 1);
    }
    header.column->addLayout(tabs);
    column->addWidget(header.band);

    const finance::PageBody body
        = finance::pageBody(QStringLiteral("apply"), QStringLiteral("retry"), [this] { loadCardTypes(); }, false, this);
    body_ = body.stack;
    errorText_ = body.faces.message;
    retry_ = body.faces.button;
    QVBoxLayout* contentColumn = body.column;
    QWidget* content = contentColumn->parentWidget();
    contentColumn->setContentsMargins(16, 16, 16, 16);
    contentColumn->setSpacing(14);
    // The banner: a drawn band in the page's colours.
    auto* banner = new finance::GradientBox({ look::kLightBlue, look::kPurple }, 12, content);
    banner->setFixedHeight(110);
    auto* bannerLayout = new QVBoxLayout(banner);
    bannerLayout->setContentsMargins(20, 16, 20, 16);
    bannerLayout->addWidget(textLabel(QStringLiteral("Tolvana Card"), palette::white, 22, 700, banner));
    bannerLayout->addWidget(textLabel(QStringLiteral("VISA · MasterCard"), palette::whiteAlpha78, 13, 400, banner));
    contentColumn->addWidget(banner);
    auto* chips = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        QPushButton* chip = roundButton(QStringLiteral("apply.filter%1").arg(i), false, content);
        connect(chip, &QPushButton::clicked, this, [this, i] { setFilter(i); });
        chips_ << chip;
        chips->addWidget(chip);
    }
    chips->addStretch();
    contentColumn->addLayout(chips);
    grid_ = new QGridLayout;
    grid_->setHorizontalSpacing(12);
    grid_->setVerticalSpacing(12);
    contentColumn->addLayout(grid_);
    contentColumn->addStretch();
    column->addWidget(body_, 1);
    render();
    loadCardTypes();
}

QString ApplyPage::t(const char* key) const
{
    return cardText(this, QLatin1String(key));
}

void ApplyPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        buildGrid();
        render();
    }
}

void ApplyPage::setFilter(int filter)
{
    filter_ = filter;
    buildGrid();
    render();
}

void ApplyPage::render()
{
    title_->setText(t("catalogue.title"));
    const char* tabKeys[]
        = { "catalogue.tabCards", "catalogue.tabVip", "catalogue.tabNodes", "catalogue.tabInsurance" };
    for (int i = 0; i < tabs_.size(); ++i) {
        tabs_[i]->setText(tabs_[i]->property("glyph").toString() + QLatin1Char('\n') + t(tabKeys[i])
            + (i == topTab_ ? QStringLiteral("\n━━") : QStringLiteral("\n ")));
        tabs_[i]->setStyleSheet(palette::sheet(i == topTab_
                ? QStringLiteral("QPushButton { border: none; color: @white; font-size: 12px; font-weight: 700; }")
                : QStringLiteral("QPushButton { border: none; color: @whiteAlpha63; font-size: 12px; }")));
    }
    const char* chipKeys[] = { "catalogue.filterAll", "catalogue.filterVirtual", "catalogue.filterPhysical" };
    for (int i = 0; i < chips_.size(); ++i) {
        chips_[i]->setText(t(chipKeys[i]));
        chips_[i]->setStyleSheet(palette::sheet(i == filter_
                ? QStringLiteral("QPushButton { background: @finance.blue; color: @white; border: none;"
                                 " border-radius: 16px; padding: 6px 14px; font-size: 13px; }")
                : QStringLiteral(
                      "QPushButton { background: @white; color: @finance.blue; border: 1px solid @finance.blue;"
                      " border-radius: 16px; padding: 6px 14px; font-size: 13px; }")));
    }
    retry_->setText(t("retry"));
    errorText_->setText(error_.value_or(QString()));
    body_->setCurrentIndex(loading_ ? kSpinner : error_ ? kError : kContent);
}

void ApplyPage::buildGrid()
{
    clearLayout(grid_);
    const QString language = finance::languageOf(this);
    const QList<QJsonObject> shown = CardCatalogue::filtered(types_, filter_);
    QWidget* host = grid_->parentWidget();
    if (shown.isEmpty()) {
        auto* empty = new QWidget(host);
        empty->setObjectName(QStringLiteral("apply.empty"));
        auto* layout = new QVBoxLayout(empty);
        layout->addWidget(textLabel(QStringLiteral("⊘"), look::kDisabled, 40, 400, empty), 0, Qt::AlignCenter);
        layout->addWidget(textLabel(t("catalogue.empty"), look::kText, 15, 600, empty), 0, Qt::AlignCenter);
        layout->addWidget(textLabel(t("catalogue.comingSoon"), look::kGrey, 13, 400, empty), 0, Qt::AlignCenter);
        grid_->addWidget(empty, 0, 0, 1, 2);
        return;
    }
    const int width = (390 - 44) / 2;
    for (int i = 0; i < shown.size(); ++i) {
        const QJsonObject type = shown.at(i);
        auto* offer = new finance::GradientBox({ palette::white }, 12, host);
        offer->setObjectName(QStringLiteral("apply.offer%1").arg(i));
        offer->setFixedWidth(width);
        auto* layout = new QVBoxLayout(offer);
        layout->setContentsMargins(8, 8, 8, 10);
        layout->setSpacing(4);
        CardVisual::Face face;
        face.cardTypeId = firstText(type, { "card_type_id" });
        face.brand = firstText(type, { "organization" });
        face.radius = 10;
        layout->addWidget(new CardVisual(face, offer));
        QLabel* organization = textLabel(CardCatalogue::organizationName(type), look::kNearBlack, 15, 700, offer);
        organization->setObjectName(QStringLiteral("apply.organization%1").arg(i));
        layout->addWidget(organization);
        QLabel* typeLine = textLabel(CardCatalogue::typeLine(type, language), look::kText, 12, 400, offer);
        typeLine->setWordWrap(true);
        layout->addWidget(typeLine);
        const QString bin = CardCatalogue::binLine(type);
        if (!bin.isEmpty())
            layout->addWidget(textLabel(bin, look::kGrey, 11, 400, offer));
        layout->addWidget(textLabel(CardCatalogue::feeLine(type, language), look::kGrey, 11, 400, offer));
        layout->addWidget(textLabel(CardCatalogue::cardFeeLine(type, language), look::kGrey, 11, 400, offer));
        QPushButton* apply = roundButton(QStringLiteral("apply.applyNow%1").arg(i), true, offer);
        apply->setText(t("catalogue.applyNow"));
        connect(apply, &QPushButton::clicked, this, [this, type] { applyCard(type); });
        layout->addWidget(apply);
        grid_->addWidget(offer, i / 2, i % 2, Qt::AlignTop);
    }
}

QCoro::Task<void> ApplyPage::loadCardTypes()
{
    QPointer<ApplyPage> self(this);
    loading_ = true;
    error_.reset();
    render();
    const shellapi::ApiReply reply
        = co_await callWithToken(engine_, [](shellapi::TolvanaApiService& api) { return api.getCardTypes(); });
    if (!self)
        co_return;
    const QJsonValue data = reply.body.value(QLatin1String("data"));
    if (!reply.ok) {
        error_ = t("networkError") + QStringLiteral(": ") + reply.error;
    } else if (finance::isSuccess(reply.body) && !data.isUndefined() && !data.isNull()) {
        if (data.isArray()) {
            types_.clear();
            for (const QJsonValue& type : data.toArray())
                types_ << type.toObject();
        } else {
            error_ = t("networkError") + QStringLiteral(": data is no list");
        }
    } else {
        error_ = replyMessage(reply.body, t("catalogue.loadFailed"));
    }
    loading_ = false;
    buildGrid();
    render();
}

QCoro::Task<void> ApplyPage::applyCard(QJsonObject type)
{
    QPointer<ApplyPage> self(this);
    QWidget* page = engine_.run([type] { return static_cast<QWidget*>(new CardOpenPage(type)); });
    const QVariant result = co_await shell::pushAndWait(kit::CustomPop::nearestNavigator(this), page);
    if (self && result == QVariant(true))
        co_await self->loadCardTypes();
}

} // namespace cards
