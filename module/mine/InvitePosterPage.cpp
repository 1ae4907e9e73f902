#include "mine/InvitePosterPage.h"

#include "finance/FinanceCalls.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "media/QrCode.h"
#include "mine/MineLook.h"
#include "mine/MineText.h"
#include "os/Config.h"
#include "os/Log.h"
#include "shell/AppStrings.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace mine {
namespace {

const QColor kNavy(palette::posterNavy);
const QColor kGold(palette::orange61);

QLabel* text(const QString& name, const QString& value, int size, QColor colour, bool bold = false)
{
    return mineLabel(name, value, size, colour, bold, Qt::AlignCenter, true);
}

// The QR symbol with its dark modules in the poster's navy.
QPixmap navyQr(const QString& link, int side)
{
    QImage image = media::makeQrImage(link, side).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qGray(line[x]) < 128)
                line[x] = kNavy.rgb();
    }
    return QPixmap::fromImage(image);
}

} // namespace

InvitePosterPage::InvitePosterPage(QWidget* parent)
    : QWidget(parent)
    , engine_(shell::EngineRef::current())
{
    setObjectName(QStringLiteral("InvitePosterPage"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    rebuild();
    loadInviteCode();
}

QString InvitePosterPage::linkFor(const QString& baseAddress, const QString& code)
{
    // The code is a query value: "&", "#" or "=" in it must not start another
    // parameter or cut the link.
    return code.isEmpty() ? QString()
                          : baseAddress + QStringLiteral("/#/login/index?invite_code=")
            + QString::fromLatin1(QUrl::toPercentEncoding(code));
}

QString InvitePosterPage::t(const char* key) const
{
    return mineText(this, QLatin1String(key));
}

QCoro::Task<void> InvitePosterPage::loadInviteCode()
{
    QPointer<InvitePosterPage> self(this);
    const shell::EngineRef engine = engine_;
    co_await finance::initFinanceToken(engine);
    const shellapi::ApiReply reply
        = co_await finance::financeCall(engine, [](shellapi::TolvanaApiService& api) { return api.getUserInfo(); });
    if (!reply.ok)
        Log::warn(QStringLiteral("获取邀请码失败: ") + reply.error);
    if (!self)
        co_return;
    const QJsonValue data = reply.body.value(QStringLiteral("data"));
    self->loadFailed_ = true;
    if (reply.ok && finance::isSuccess(reply.body) && !data.isUndefined() && !data.isNull()) {
        if (!data.isObject()) {
            Log::warn(QStringLiteral("获取邀请码失败: data is not an object"));
        } else {
            self->loadFailed_ = false;
            const QJsonValue code = data.toObject().value(QStringLiteral("invite_code"));
            self->inviteCode_
                = code.isString() ? code.toString() : (code.isDouble() ? code.toVariant().toString() : QString());
            self->inviteLink_
                = linkFor(Config::instance().string(QStringLiteral("finance.webAppHost")), self->inviteCode_);
        }
    }
    self->isLoading_ = false;
    self->rebuild();
}

void InvitePosterPage::copyToClipboard(const QString& value, const QString& label)
{
    if (value.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(value);
    finance::showSnack(this, label + t("invite.copied"), 2000);
}

void InvitePosterPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

void InvitePosterPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, palette::posterNavy);
    gradient.setColorAt(0.5, palette::blue25);
    gradient.setColorAt(1, palette::posterNavyDeep);
    painter.fillRect(rect(), gradient);
}

void InvitePosterPage::rebuild()
{
    if (body_) {
        // Out of the page at once (finds and layout see only the new body),
        // deleted once the event that may have started this has ended.
        body_->hide();
        body_->setParent(nullptr);
        body_->deleteLater();
    }
    if (isLoading_) {
        QLabel* spinner = text(QStringLiteral("invite.spinner"), QStringLiteral("⟳"), 32, palette::white);
        body_ = spinner;
        layout_->addWidget(spinner);
        return;
    }
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("invite.scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(20, 0, 20, 32);
    layout->setSpacing(0);
    layout->addWidget(buildAppBar());
    layout->addSpacing(16);
    layout->addWidget(buildPosterContent());
    layout->addStretch();
    scroll->setWidget(column);
    body_ = scroll;
    layout_->addWidget(scroll);
}

QWidget* InvitePosterPage::buildAppBar()
{
    auto* bar = new QWidget;
    bar->setFixedHeight(48);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("invite.back"));
    back->setText(QStringLiteral("‹"));
    back->setFixedSize(40, 40);
    back->setStyleSheet(palette::sheet(QStringLiteral("color: @white; font-size: 28px; border: none;")));
    connect(back, &QToolButton::clicked, this, [this] { kit::CustomPop::pop(this); });
    row->addWidget(back);
    row->addWidget(text(QStringLiteral("invite.title"), t("invite.title"), 18, palette::white, true), 1);
    row->addSpacing(40); // as wide as the arrow, so the title stays centred
    return bar;
}

QWidget* InvitePosterPage::buildPosterContent()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    QLabel* gift = text(QStringLiteral("invite.gift"), QStringLiteral("✦"), 34, palette::white, true);
    gift->setFixedSize(80, 80);
    gift->setStyleSheet(
        palette::sheet(QStringLiteral("background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5, "
                                      "stop:0 @amber67, stop:1 @orange61Alpha16); border-radius: 40px;")));
    column->addWidget(gift, 0, Qt::AlignHCenter);
    column->addWidget(text(QStringLiteral("invite.headline"), t("invite.headline"), 24, palette::white, true));
    column->addWidget(text(QStringLiteral("invite.subtitle"),
        t("invite.subtitle1") + QLatin1Char('\n') + t("invite.subtitle2"), 13, palette::whiteAlpha75));

    QWidget* card = roundedBox(QStringLiteral("invite.card"), palette::css(palette::white), 18);
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(16, 18, 16, 16);
    cardColumn->setSpacing(10);
    QLabel* brand = text(QStringLiteral("invite.brand"), QStringLiteral("Tolvana"), 20, kNavy, true);
    QFont brandFont = brand->font();
    brandFont.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    brand->setFont(brandFont);
    cardColumn->addWidget(brand);
    const int side = int(390 * 0.48);
    if (!inviteLink_.isEmpty()) {
        auto* qr = new QLabel;
        qr->setObjectName(QStringLiteral("invite.qr"));
        qr->setPixmap(navyQr(inviteLink_, side));
        qr->setFixedSize(side, side);
        cardColumn->addWidget(qr, 0, Qt::AlignHCenter);
    } else if (loadFailed_) {
        auto* failed = kit::failedLoadView(this, [this] {
            isLoading_ = true;
            loadFailed_ = false;
            rebuild();
            loadInviteCode();
        });
        failed->setObjectName(QStringLiteral("invite.loadFailed"));
        failed->setFixedSize(side, side);
        cardColumn->addWidget(failed, 0, Qt::AlignHCenter);
    } else {
        QLabel* none = text(QStringLiteral("invite.noCode"), t("invite.noCode"), 14, palette::grey60);
        none->setFixedSize(side, side);
        none->setStyleSheet(palette::sheet(QStringLiteral("background: @coolGrey96B; border-radius: 8px;")));
        cardColumn->addWidget(none, 0, Qt::AlignHCenter);
    }
    cardColumn->addWidget(text(QStringLiteral("invite.scan"), t("invite.scan"), 12, palette::grey60));
    column->addWidget(card);

    column->addWidget(buildInfoRow(
        QStringLiteral("invite.code"), t("invite.codeLabel"),
        [this] { copyToClipboard(inviteCode_, t("invite.codeCopyLabel")); },
        inviteCode_.isEmpty() ? QStringLiteral("--") : inviteCode_, 22, 3));
    column->addWidget(buildInfoRow(
        QStringLiteral("invite.link"), t("invite.linkLabel"),
        [this] { copyToClipboard(inviteLink_, t("invite.linkCopyLabel")); },
        inviteLink_.isEmpty() ? QStringLiteral("--") : inviteLink_, 11, 0, 2));
    column->addSpacing(8);
    column->addWidget(buildSteps());
    return content;
}

QWidget* InvitePosterPage::buildInfoRow(const QString& name, const QString& label, std::function<void()> copy,
    const QString& value, int valueFontSize, double valueLetterSpacing, int valueMaxLines)
{
    QWidget* box = roundedBox(name, palette::css(palette::whiteAlpha11), 12);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 10, 10, 10);
    auto* textColumn = new QVBoxLayout;
    QLabel* caption = text(name + QStringLiteral(".label"), label, 12, palette::whiteAlpha50);
    caption->setAlignment(Qt::AlignLeft);
    textColumn->addWidget(caption);
    QLabel* shown = text(name + QStringLiteral(".value"), value, valueFontSize, palette::white, valueFontSize > 14);
    shown->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont font = shown->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, valueLetterSpacing);
    shown->setFont(font);
    // At most valueMaxLines lines, cut with an ellipsis.
    const QFontMetrics metrics(font);
    const int width = 390 - 40 - 24 - 80;
    shown->setText(valueMaxLines <= 1 ? metrics.elidedText(value, Qt::ElideRight, width)
                                      : metrics.elidedText(value, Qt::ElideRight, width * valueMaxLines));
    shown->setWordWrap(valueMaxLines > 1);
    shown->setMaximumHeight(metrics.lineSpacing() * valueMaxLines + 2);
    shown->setProperty("fullText", value);
    textColumn->addWidget(shown);
    row->addLayout(textColumn, 1);
    auto* pill = new QPushButton(QStringLiteral("▣ ") + t("invite.copy"));
    pill->setObjectName(name + QStringLiteral(".copy"));
    pill->setStyleSheet(
        palette::sheet(QStringLiteral("background: %1; color: @posterNavy; border: none; border-radius: "
                                      "14px; padding: 6px 12px; font-weight: bold;"))
            .arg(kGold.name()));
    connect(pill, &QPushButton::clicked, this, [copy = std::move(copy)] { copy(); });
    row->addWidget(pill, 0, Qt::AlignVCenter);
    return box;
}

QWidget* InvitePosterPage::buildSteps()
{
    auto* steps = new QWidget;
    auto* row = new QHBoxLayout(steps);
    row->setContentsMargins(0, 0, 0, 0);
    const std::pair<const char*, const char*> items[]
        = { { "↗", "invite.stepShare" }, { "+", "invite.stepRegister" }, { "✦", "invite.stepEarn" } };
    for (const auto& [glyph, key] : items) {
        auto* column = new QVBoxLayout;
        QLabel* icon = text({}, QString::fromUtf8(glyph), 18, kGold, true);
        icon->setFixedSize(44, 44);
        icon->setStyleSheet(palette::sheet(QStringLiteral("background: @orange61Alpha16; border-radius: 22px;")));
        column->addWidget(icon, 0, Qt::AlignHCenter);
        column->addWidget(text(QStringLiteral("invite.") + QLatin1String(key).mid(7), t(key), 11, palette::white));
        row->addLayout(column, 1);
    }
    return steps;
}

} // namespace mine
