#include "cards/CardPageParts.h"

#include "kit/CustomPop.h"
#include "kit/Palette.h"
#include "os/JsonRead.h"
#include "shell/AppStrings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace cards {

QString cardText(const QWidget* context, const QString& key)
{
    return shell::S(context).text(QStringLiteral("cards.") + key);
}

QString cardTextIn(const QString& language, const QString& key)
{
    return shell::AppStrings::in(language).text(QStringLiteral("cards.") + key);
}

QCoro::Task<shellapi::ApiReply> callWithToken(shell::EngineRef engine, finance::FinanceOperation operation)
{
    co_await finance::initFinanceToken(engine);
    co_return co_await finance::financeCall(engine, std::move(operation));
}

QString firstText(const QJsonObject& map, std::initializer_list<const char*> keys, const QString& fallback)
{
    for (const char* key : keys) {
        const QJsonValue value = map.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            continue;
        if (auto text = JsonRead::text(value, JsonRead::Strings | JsonRead::Numbers | JsonRead::Bools))
            return *text;
    }
    return fallback;
}

bool flagOf(const QJsonObject& map, const char* key, bool fallback)
{
    const QJsonValue value = map.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return fallback;
    return JsonRead::boolean(value, JsonRead::FlagWords | JsonRead::NumberTruth).value_or(fallback);
}

HeaderBand headerBand(QWidget* page, const QString& prefix)
{
    HeaderBand header;
    header.band = new finance::GradientBox({ finance::look::kDarkBlue, finance::look::kLightBlue }, 0, page);
    header.column = new QVBoxLayout(header.band);
    header.column->setContentsMargins(8, 8, 16, 16);
    header.column->setSpacing(8);
    header.row = new QHBoxLayout;
    auto* back = new QPushButton(QStringLiteral("‹"), header.band);
    back->setObjectName(prefix + QStringLiteral(".back"));
    back->setFlat(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setStyleSheet(palette::sheet(
        QStringLiteral("QPushButton { color: @white; font-size: 28px; border: none; padding: 0 8px; }")));
    QObject::connect(back, &QPushButton::clicked, page, [page] { kit::CustomPop::pop(page); });
    header.title = finance::textLabel({}, palette::white, 18, 700, header.band);
    header.title->setObjectName(prefix + QStringLiteral(".title"));
    header.row->addWidget(back);
    header.row->addWidget(header.title);
    header.row->addStretch();
    header.column->addLayout(header.row);
    return header;
}

void pageBackground(QWidget* page, const QString& name)
{
    page->setObjectName(name);
    page->setAutoFillBackground(true);
    QPalette colours = page->palette();
    colours.setColor(QPalette::Window, finance::look::kPageBlue);
    page->setPalette(colours);
}

void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setObjectName({});
            widget->deleteLater();
        }
        if (QLayout* inner = item->layout())
            clearLayout(inner);
        delete item;
    }
}

QPushButton* roundButton(const QString& name, bool filled, QWidget* parent, bool onDark)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(36);
    button->setStyleSheet(palette::sheet(filled
            ? QStringLiteral("QPushButton { background: @finance.lightBlue; color: @white; border: none;"
                             " border-radius: 18px; padding: 6px 16px; font-size: 14px; font-weight: 600; }"
                             " QPushButton:disabled { background: @finance.disabled; }")
            : onDark ? QStringLiteral("QPushButton { background: transparent; color: @white; border: 1px solid @white;"
                                      " border-radius: 18px; padding: 6px 16px; font-size: 14px; font-weight: 600; }")
                     : QStringLiteral("QPushButton { background: @white; color: @finance.lightBlue;"
                                      " border: 1px solid @finance.lightBlue; border-radius: 18px; padding: 6px 16px;"
                                      " font-size: 14px; font-weight: 600; }")));
    return button;
}

void CardSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 20), 20, 20);
    painter.fillPath(path, palette::white);
}

CardDialog::CardDialog(const QString& name, int width)
{
    setObjectName(name);
    setFixedWidth(width);
}

void CardDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 18, 18);
    painter.fillPath(path, palette::white);
}

QLabel* errorBox(const QString& name, QWidget* parent)
{
    QLabel* box = finance::textLabel({}, finance::look::kRed, 13, 400, parent);
    box->setObjectName(name);
    box->setWordWrap(true);
    box->setStyleSheet(palette::sheet(QStringLiteral("QLabel { color: @finance.red; background: @warmGrey97;"
                                                     " border: 1px solid @finance.red; border-radius: 8px;"
                                                     " padding: 8px; font-size: 13px; }")));
    box->hide();
    return box;
}

void setError(QLabel* box, const std::optional<QString>& text)
{
    box->setText(text ? QStringLiteral("⚠ ") + *text : QString());
    box->setVisible(text.has_value());
}

} // namespace cards
