#include "AnnouncementCards.h"

#include "AnnouncementDetailPage.h"
#include "AnnouncementMarkup.h"
#include "FinanceFullscreen.h"
#include "api/TolvanaApiService.h"
#include "kit/CustomPop.h"
#include "kit/ThemeColorData.h"
#include "os/Log.h"
#include "shell/AppStrings.h"
#include "shell/Navigator.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace finance {
namespace {

struct CardLook {
    QColor fill;
    QColor border;
    QColor title;
    QColor text;
    QColor labelFill;
    QColor labelText;
};

CardLook lookOf(bool read)
{
    if (read)
        return { QColor(0xF3, 0xF4, 0xF6), QColor(0xE5, 0xE7, 0xEB), QColor(0x6B, 0x72, 0x80), QColor(0x9C, 0xA3, 0xAF),
            QColor(0xE5, 0xE7, 0xEB), QColor(0x6B, 0x72, 0x80) };
    return { QColor(0xEF, 0xF6, 0xFF), QColor(0xBF, 0xDB, 0xFE), QColor(0x1E, 0x3A, 0x8A), QColor(0x1F, 0x29, 0x37),
        QColor(0xDB, 0xEA, 0xFE), QColor(0x1D, 0x4E, 0xD8) };
}

// A label that cuts its one line with an ellipsis at the width it gets.
class ElidedLabel : public QLabel {
public:
    ElidedLabel(const QString& text, QWidget* parent)
        : QLabel(parent)
        , full_(text)
    {
        setTextFormat(Qt::PlainText);
        setMinimumWidth(1);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        QLabel::setText(text);
    }
    QString fullText() const { return full_; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::setText(fontMetrics().elidedText(
            QString(full_).replace(QLatin1Char('\n'), QLatin1Char(' ')), Qt::ElideRight, width()));
        QLabel::resizeEvent(event);
    }

private:
    QString full_;
};

class CardBox : public QWidget {
public:
    CardBox(const CardLook& look, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent)
        , look_(look)
        , onTap_(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        kit::BoxDecoration { look_.fill, look_.border, 1, 14 }.paint(
            painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (rect().contains(event->position().toPoint()) && onTap_)
            onTap_();
    }

private:
    CardLook look_;
    std::function<void()> onTap_;
};

// The light-blue box with a small turning arc shown while the first load runs.
class LoadingBox : public QWidget {
public:
    explicit LoadingBox(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(100);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        kit::BoxDecoration { QColor(0xEF, 0xF6, 0xFF), std::nullopt, 0, 14 }.paint(painter, rect());
        painter.setPen(QPen(QColor(0x3B, 0x82, 0xF6), 2));
        painter.drawArc(QRectF(width() / 2.0 - 10, height() / 2.0 - 10, 20, 20), 90 * 16, 270 * 16);
    }
};

} // namespace

AnnouncementCards::AnnouncementCards(QWidget* parent)
    : QWidget(parent)
    , engine_(shell::EngineRef::current())
    , layout_(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("announcements"));
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(10);
    rebuild();
    _loadAnnouncements();
}

std::optional<int> AnnouncementCards::idOf(const QJsonObject& item)
{
    const QJsonValue id = item.value(QStringLiteral("id"));
    if (id.isDouble()) {
        const double value = id.toDouble();
        if (value == double(int(value)))
            return int(value);
        return std::nullopt;
    }
    if (id.isString()) {
        bool isNumber = false;
        const int value = id.toString().trimmed().toInt(&isNumber);
        if (isNumber)
            return value;
    }
    return std::nullopt;
}

QCoro::Task<void> AnnouncementCards::_loadAnnouncements()
{
    QPointer<AnnouncementCards> self(this);
    if (!engine_)
        co_return;
    const shellapi::ApiReply reply
        = co_await engine_.run([] { return shellapi::TolvanaApiService::instance().getAnnouncementList(); });
    if (!self)
        co_return;
    loading_ = false;
    if (!reply.ok) {
        Log::warn(QStringLiteral("加载公告失败: ") + reply.error);
    } else if (reply.body.value(QStringLiteral("code")).toInt(-1) == 200 && reply.body.contains(QStringLiteral("data"))
        && !reply.body.value(QStringLiteral("data")).isNull()) {
        const QJsonValue data = reply.body.value(QStringLiteral("data"));
        if (data.isArray())
            items_ = data.toArray();
        else
            Log::warn(QStringLiteral("加载公告失败: data 不是列表"));
    }
    rebuild();
}

QCoro::Task<void> AnnouncementCards::_openDetail(QJsonObject item)
{
    QPointer<AnnouncementCards> self(this);
    const auto id = idOf(item);
    if (!item.contains(QStringLiteral("id")) || !id)
        co_return;
    for (int i = 0; i < items_.size(); ++i) {
        QJsonObject entry = items_.at(i).toObject();
        if (entry.value(QStringLiteral("id")) == item.value(QStringLiteral("id"))) {
            entry.insert(QStringLiteral("is_read"), true);
            items_.replace(i, entry);
            rebuild();
            break;
        }
    }
    shell::Navigator* navigator = kit::CustomPop::rootNavigator(this);
    // The cards may be gone when the detail closes; the full screen still ends.
    const shell::EngineRef engine = engine_;
    if (!navigator || !engine)
        co_return;
    FinanceFullscreen::enter(engine);
    auto* page = engine.run([&] { return new AnnouncementDetailPage(*id, item); });
    co_await FinanceFullscreen::pushAndWait(navigator, page);
    FinanceFullscreen::exit(engine);
    if (!self)
        co_return;
    co_await _loadAnnouncements();
}

void AnnouncementCards::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        rebuild();
    QWidget::changeEvent(event);
}

void AnnouncementCards::rebuild()
{
    while (QLayoutItem* child = layout_->takeAt(0)) {
        if (QWidget* w = child->widget())
            w->deleteLater();
        delete child;
    }
    if (loading_) {
        auto* box = new LoadingBox(this);
        box->setObjectName(QStringLiteral("announcements.loading"));
        layout_->addWidget(box);
        setVisible(true);
        return;
    }
    for (int i = 0; i < items_.size() && i < 2; ++i)
        layout_->addWidget(_buildCard(i, items_.at(i).toObject()));
    // Nothing to show takes no space at all.
    setVisible(!items_.isEmpty());
}

QWidget* AnnouncementCards::_buildCard(int index, const QJsonObject& item)
{
    const bool read = item.value(QStringLiteral("is_read")).toBool(false);
    const CardLook look = lookOf(read);
    const QString name = QStringLiteral("announcements.card%1").arg(index);
    QPointer<AnnouncementCards> self(this);
    auto* card = new CardBox(
        look,
        [self, item] {
            if (self)
                self->_openDetail(item);
        },
        this);
    card->setObjectName(name);
    card->setProperty("read", read);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);
    auto* title = new ElidedLabel(item.value(QStringLiteral("title")).toString(), card);
    title->setObjectName(name + QStringLiteral(".title"));
    title->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: %1;").arg(look.title.name()));
    column->addWidget(title);
    const QString summary = AnnouncementMarkup::cardText(item.value(QStringLiteral("content")).toString());
    if (!summary.isEmpty()) {
        auto* text = new ElidedLabel(summary, card);
        text->setObjectName(name + QStringLiteral(".summary"));
        text->setStyleSheet(QStringLiteral("font-size: 13px; color: %1;").arg(look.text.name()));
        column->addWidget(text);
    }
    auto* label = new QLabel(engine_ ? engine_.run([] { return shell::S().viewDetail(); }) : QString(), card);
    label->setObjectName(name + QStringLiteral(".label"));
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(
        QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 2px 8px; font-size: 12px;")
            .arg(look.labelFill.name(), look.labelText.name()));
    column->addWidget(label, 0, Qt::AlignLeft);
    return card;
}

} // namespace finance
