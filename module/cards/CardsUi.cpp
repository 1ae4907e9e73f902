#include "cards/CardsUi.h"

#include "finance/FinanceCalls.h"
#include "finance/FinanceText.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "os/Log.h"
#include "shell/AppStrings.h"
#include "shell/Catalogue.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <vector>

namespace cards {

void CardsPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (started_)
        return;
    started_ = true;
    start();
}

void CardsPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

QString cardsText(const QWidget* context, const QString& key)
{
    return shell::S(context).text(QStringLiteral("finance.") + key);
}

QString cardsTextWith(const QWidget* context, const QString& key, const QStringList& values)
{
    std::vector<QStringView> views;
    for (const QString& value : values)
        views.push_back(value);
    return shell::catalogue::text(
        shell::catalogue::find(QString(QStringLiteral("finance.") + key)), finance::languageOf(context), views);
}

QLabel* label(const QString& name, const QString& text, const QColor& color, int size, int weight, QWidget* parent)
{
    QLabel* l = finance::textLabel(text, color, size, weight, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

QString breakable(const QString& text)
{
    QString out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (!out.isEmpty())
            out += QChar(0x200B);
        out += c;
    }
    return out;
}

QPushButton* button(const QString& name, const QString& text, const QColor& fill, const QColor& textColor,
    QWidget* parent, int radius, int height)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(height);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3px; "
                                    "font-size: 15px; font-weight: 600; padding: 0 12px; }"
                                    "QPushButton:disabled { background: %4; color: %5; }")
            .arg(palette::css(fill), palette::css(textColor))
            .arg(radius)
            .arg(palette::css(palette::finance::disabled), palette::css(palette::white)));
    return b;
}

QWidget* whiteCard(const QString& name, QWidget* parent, QVBoxLayout** column)
{
    auto* card = new finance::GradientBox({ palette::white }, 14, parent);
    card->setObjectName(name);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    *column = layout;
    return card;
}

QWidget* valueRow(const QString& labelText, const QString& valueName, const QString& value, const QColor& valueColor,
    bool bold, QWidget* parent, QLabel** valueLabel)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 6, 0, 6);
    line->addWidget(label({}, labelText, finance::look::kGrey, 14, 400, row));
    QLabel* v = label(valueName, value, valueColor, 14, bold ? 700 : 500, row);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    v->setWordWrap(true);
    line->addWidget(v, 1);
    if (valueLabel)
        *valueLabel = v;
    return row;
}

QCoro::Task<std::optional<QJsonObject>> loadUserData(shell::EngineRef engine, QString failureLog)
{
    co_await finance::initFinanceToken(engine);
    const shellapi::ApiReply reply
        = co_await finance::financeCall(engine, [](shellapi::TolvanaApiService& api) { return api.getUserInfo(); });
    if (!reply.ok) {
        Log::warn(failureLog + reply.error);
        co_return std::nullopt;
    }
    const QJsonValue data = reply.body.value(QStringLiteral("data"));
    if (!finance::isSuccess(reply.body) || !data.isObject())
        co_return std::nullopt;
    co_return data.toObject();
}

finance::PageBody cardsPageBody(const QString& prefix, std::function<void()> onRetry, QWidget* page, int spacing)
{
    finance::PageBody body = finance::pageBody(prefix, QStringLiteral("retry"), std::move(onRetry), false, page);
    body.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body.column->setContentsMargins(16, 12, 16, 24);
    body.column->setSpacing(spacing);
    return body;
}

QCoro::Task<QVariant> present(QWidget* context, QWidget* content, bool atBottom, bool dismissible)
{
    shell::Navigator* navigator = kit::CustomPop::nearestNavigator(context);
    co_return co_await kit::presentOverlay(navigator, content, atBottom, atBottom ? 0 : 24, dismissible);
}

void closeRoute(QWidget* widget, const QVariant& value)
{
    kit::CustomPop::pop(widget, value);
}

QWidget* sheetPanel(const QString& name, const QString& title, QWidget* parent, QVBoxLayout** column)
{
    auto* panel = new finance::GradientBox({ palette::white }, 16, parent);
    panel->setObjectName(name);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(16, 8, 16, 24);
    layout->setSpacing(10);
    layout->addWidget(label({}, QStringLiteral("━"), palette::finance::disabled, 16, 400, panel), 0, Qt::AlignHCenter);
    layout->addWidget(label(name + QStringLiteral(".title"), title, palette::finance::nearBlack, 17, 700, panel));
    *column = layout;
    return panel;
}

QPushButton* sheetActions(QWidget* sheet, QVBoxLayout* column, const QString& prefix, const QString& cancelText,
    const QString& confirmText, const QColor& confirmFill)
{
    QLabel* error = label(prefix + QStringLiteral(".error"), {}, palette::finance::red, 13, 400, sheet);
    error->setWordWrap(true);
    error->hide();
    column->addWidget(error);
    auto* buttons = new QHBoxLayout;
    QPushButton* cancel = button(
        prefix + QStringLiteral(".cancel"), cancelText, palette::finance::border, palette::finance::text, sheet);
    QPushButton* confirm = button(prefix + QStringLiteral(".confirm"), confirmText, confirmFill, palette::white, sheet);
    buttons->addWidget(cancel, 1);
    buttons->addWidget(confirm, 2);
    column->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, sheet, [sheet] { closeRoute(sheet); });
    return confirm;
}

void setSheetBusy(QWidget* sheet, const QString& prefix, bool busy, const QString& confirmText, const QString& busyText)
{
    if (!sheet)
        return;
    auto* confirm = sheet->findChild<QPushButton*>(prefix + QStringLiteral(".confirm"));
    confirm->setEnabled(!busy);
    confirm->setText(busy ? busyText : confirmText);
    sheet->findChild<QPushButton*>(prefix + QStringLiteral(".cancel"))->setEnabled(!busy);
    if (busy)
        sheet->findChild<QLabel*>(prefix + QStringLiteral(".error"))->hide();
}

void showSheetError(QWidget* sheet, const QString& prefix, const QString& text)
{
    auto* error = sheet->findChild<QLabel*>(prefix + QStringLiteral(".error"));
    error->setText(text);
    error->show();
}

QWidget* resultDialog(QWidget* context, const ResultDialog& d)
{
    auto* box = new finance::GradientBox({ palette::white }, 20, context);
    box->setObjectName(d.prefix);
    box->setFixedWidth(320);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(12);
    QLabel* badge = label(d.prefix + QStringLiteral(".badge"), d.success ? QStringLiteral("✓") : QStringLiteral("✕"),
        palette::white, 30, 700, box);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(64, 64);
    badge->setStyleSheet(badge->styleSheet()
        + QStringLiteral("background: %1; border-radius: 32px;")
            .arg(palette::css(d.success ? palette::finance::green : palette::finance::red)));
    column->addWidget(badge, 0, Qt::AlignHCenter);
    QLabel* title = label(d.prefix + QStringLiteral(".title"), d.title, finance::look::kNearBlack, 19, 700, box);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel* message = label(d.prefix + QStringLiteral(".message"), d.message, finance::look::kGrey, 14, 400, box);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    column->addWidget(message);
    if (d.success) {
        auto* green = new finance::GradientBox({ palette::emerald96 }, 12, box);
        auto* greenColumn = new QVBoxLayout(green);
        QLabel* amount = label(d.prefix + QStringLiteral(".amount"), d.amount, palette::emerald24, 24, 700, green);
        amount->setAlignment(Qt::AlignCenter);
        greenColumn->addWidget(amount);
        QLabel* route = label(d.prefix + QStringLiteral(".route"), d.route, finance::look::kText, 13, 400, green);
        route->setAlignment(Qt::AlignCenter);
        route->setWordWrap(true);
        greenColumn->addWidget(route);
        column->addWidget(green);
    }
    auto* row = new QHBoxLayout;
    for (int i = 0; i < d.buttons.size(); ++i) {
        const bool last = i == d.buttons.size() - 1;
        QPushButton* b = button(d.prefix + QStringLiteral(".button%1").arg(i), d.buttons.at(i),
            last ? palette::finance::blue : palette::finance::border, last ? palette::white : palette::finance::text,
            box, 12, 44);
        QObject::connect(b, &QPushButton::clicked, box, [box, i] { closeRoute(box, i); });
        row->addWidget(b, 1);
    }
    column->addLayout(row);
    return box;
}

} // namespace cards
