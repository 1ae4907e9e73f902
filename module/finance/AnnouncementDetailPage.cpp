#include "AnnouncementDetailPage.h"

#include "AnnouncementMarkup.h"
#include "api/TolvanaApiService.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/Palette.h"
#include "kit/ThemeColorData.h"
#include "os/Log.h"
#include "shell/AppStrings.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace finance {
namespace {

const QColor kGradientTop(palette::finance::darkBlue);
const QColor kGradientBottom(palette::finance::lightBlue);
const QColor kPanel(palette::coolGrey97);
constexpr int kBarHeight = 56;

QLabel* plainLabel(const QString& name, const QString& style, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    return label;
}

} // namespace

AnnouncementDetailPage::AnnouncementDetailPage(int id, QJsonObject initialData, QWidget* parent)
    : QWidget(parent)
    , engine_(shell::EngineRef::current())
    , id_(id)
    , data_(initialData.isEmpty() ? std::nullopt : std::optional<QJsonObject>(initialData))
{
    setObjectName(QStringLiteral("announcementDetail"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    outer->addSpacing(kit::ScreenMetrics::of(this).topInset);
    // The bar: back arrow, centred title, a 48-point blank keeping it centred.
    auto* bar = new QWidget(this);
    bar->setFixedHeight(kBarHeight);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(0, 0, 0, 0);
    auto* back = new QPushButton(QStringLiteral("‹"), bar);
    back->setObjectName(QStringLiteral("announcementDetail.back"));
    back->setFixedSize(48, 48);
    back->setFlat(true);
    back->setStyleSheet(
        palette::sheet(QStringLiteral("color: @white; font-size: 28px; border: none; background: transparent;")));
    connect(back, &QPushButton::clicked, this, [this] { kit::CustomPop::pop(this); });
    auto* barTitle = plainLabel(QStringLiteral("announcementDetail.barTitle"),
        palette::sheet(QStringLiteral("color: @white; font-size: 18px; font-weight: bold;")), bar);
    barTitle->setText(shell::S().text(QStringLiteral("finance.announcement.title")));
    barTitle->setAlignment(Qt::AlignCenter);
    barRow->addWidget(back);
    barRow->addWidget(barTitle, 1);
    barRow->addSpacing(48);
    outer->addWidget(bar);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("announcementDetail.panel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral(
        "#announcementDetail\\.panel { background: %1; border-top-left-radius: 20px; border-top-right-radius: 20px; }")
            .arg(kPanel.name()));
    views_ = new QStackedLayout(panel);
    outer->addWidget(panel, 1);

    // The content view.
    auto* scroll = new QScrollArea(panel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* column = new QWidget(scroll);
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(14);
    title_ = plainLabel(QStringLiteral("announcementDetail.title"),
        palette::sheet(QStringLiteral("font-size: 22px; font-weight: bold; color: @blue11;")), column);
    title_->setWordWrap(true);
    release_ = plainLabel(QStringLiteral("announcementDetail.release"),
        palette::sheet(QStringLiteral(
            "background: @blue94; color: @blue48; border-radius: 10px; padding: 4px 10px; font-size: 12px;")),
        column);
    auto* divider = new QWidget(column);
    divider->setFixedHeight(1);
    divider->setStyleSheet(palette::sheet(QStringLiteral("background: @coolGrey91;")));
    content_ = plainLabel(QStringLiteral("announcementDetail.content"),
        palette::sheet(QStringLiteral(
            "background: @white; border-radius: 12px; padding: 16px; font-size: 15px; color: @slate27;")),
        column);
    content_->setWordWrap(true);
    content_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* note = plainLabel(QStringLiteral("announcementDetail.note"),
        palette::sheet(QStringLiteral("font-size: 12px; color: @slate65;")), column);
    note->setText(shell::S().text(QStringLiteral("finance.announcement.contactHint")));
    note->setAlignment(Qt::AlignCenter);
    col->addWidget(title_);
    col->addWidget(release_, 0, Qt::AlignLeft);
    col->addWidget(divider);
    col->addWidget(content_);
    col->addWidget(note);
    col->addStretch(1);
    scroll->setWidget(column);
    views_->addWidget(scroll);

    // The error view.
    auto* errorView = new QWidget(panel);
    auto* errorColumn = new QVBoxLayout(errorView);
    errorColumn->addStretch(1);
    auto* icon = plainLabel(QStringLiteral("announcementDetail.errorIcon"),
        palette::sheet(QStringLiteral("font-size: 40px; color: @finance.red;")), errorView);
    icon->setText(QStringLiteral("⚠"));
    icon->setAlignment(Qt::AlignCenter);
    errorLabel_ = plainLabel(QStringLiteral("announcementDetail.error"),
        palette::sheet(QStringLiteral("font-size: 14px; color: @slate46;")), errorView);
    errorLabel_->setAlignment(Qt::AlignCenter);
    errorLabel_->setWordWrap(true);
    auto* retry = new QPushButton(shell::S().text(QStringLiteral("finance.announcement.retry")), errorView);
    retry->setObjectName(QStringLiteral("announcementDetail.retry"));
    retry->setStyleSheet(palette::sheet(QStringLiteral(
        "background: @finance.lightBlue; color: @white; border-radius: 8px; padding: 8px 24px; font-size: 14px;")));
    connect(retry, &QPushButton::clicked, this, [this] { _loadDetail(); });
    errorColumn->addWidget(icon);
    errorColumn->addWidget(errorLabel_);
    errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch(2);
    views_->addWidget(errorView);

    rebuild();
    _loadDetail();
}

QCoro::Task<void> AnnouncementDetailPage::_loadDetail()
{
    QPointer<AnnouncementDetailPage> self(this);
    if (!engine_)
        co_return;
    const QString id = QString::number(id_);
    const shellapi::ApiReply reply
        = co_await engine_.run([id] { return shellapi::TolvanaApiService::instance().getAnnouncementDetail(id); });
    if (!self)
        co_return;
    const QJsonValue data = reply.body.value(QStringLiteral("data"));
    const bool success = reply.ok && reply.body.value(QStringLiteral("code")).toInt(-1) == 200 && !data.isUndefined()
        && !data.isNull();
    if (!reply.ok || (success && !data.isObject())) {
        const QString why = reply.ok ? QStringLiteral("data is not an object") : reply.error;
        Log::warn(QStringLiteral("加载公告详情失败: ") + why);
        error_ = shell::S().text(QStringLiteral("finance.announcement.loadFailedWith")) + why;
    } else if (success) {
        data_ = data.toObject();
        error_.clear();
    } else {
        const QString msg = reply.body.value(QStringLiteral("msg")).toString();
        error_ = msg.isEmpty() ? shell::S().text(QStringLiteral("finance.announcement.loadFailed")) : msg;
    }
    rebuild();
}

void AnnouncementDetailPage::rebuild()
{
    if (!error_.isEmpty() && !data_) {
        errorLabel_->setText(error_);
        views_->setCurrentIndex(1);
        return;
    }
    const QJsonObject data = data_.value_or(QJsonObject());
    title_->setText(data.value(QStringLiteral("title")).toString());
    release_->setText(shell::S().text(QStringLiteral("finance.announcement.publishedAt"))
        + data.value(QStringLiteral("release_time")).toString());
    content_->setText(AnnouncementMarkup::detailText(data.value(QStringLiteral("content")).toString()));
    views_->setCurrentIndex(0);
}

void AnnouncementDetailPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, kGradientTop);
    gradient.setColorAt(1, kGradientBottom);
    painter.fillRect(rect(), gradient);
}

} // namespace finance
