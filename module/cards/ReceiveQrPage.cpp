#include "cards/ReceiveQrPage.h"

#include "cards/CardsUi.h"
#include "cards/QrSymbolView.h"
#include "cards/ReceivePayload.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "kyc/RemitAppBar.h"
#include "os/Log.h"
#include "shell/AppStrings.h"

#include <QApplication>
#include <QClipboard>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace cards {
namespace {

constexpr int kCardWidth = 320;

} // namespace

ReceiveQrPage::ReceiveQrPage(QString email, QString name, std::optional<QString> id, QWidget* parent)
    : CardsPage(parent)
    , email_(std::move(email))
    , name_(std::move(name))
    , id_(std::move(id))
{
    QHBoxLayout* barRow = nullptr;
    QVBoxLayout* outer = kyc::remitPageFrame(this, QStringLiteral("receiveQr"),
        palette::css(palette::finance::pageBlue), QStringLiteral("receiveQr"), &title_, &barRow);
    history_ = button(QStringLiteral("receiveQr.history"), {}, palette::finance::blue, palette::white, this, 14, 30);
    connect(history_, &QPushButton::clicked, this, [this] { _openRechargeHistory(); });
    barRow->addWidget(history_);

    finance::PageBody page = cardsPageBody(QStringLiteral("receiveQr"), {}, this, 14);
    page.stack->setCurrentIndex(2);
    outer->addWidget(page.stack, 1);
    QWidget* content = page.column->parentWidget();
    QVBoxLayout* column = page.column;

    scaleFrame_ = new QWidget(content);
    scaleFrame_->setFixedWidth(kCardWidth);
    auto* frameLayout = new QVBoxLayout(scaleFrame_);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    poster_ = new PosterBoundary(scaleFrame_);
    poster_->setObjectName(QStringLiteral("receiveQr.poster"));
    poster_->setAttribute(Qt::WA_StyledBackground);
    poster_->setStyleSheet(QStringLiteral("#receiveQr\\.poster { background: %1; border-radius: 20px; }")
            .arg(palette::css(palette::white)));
    auto* posterColumn = new QVBoxLayout(poster_);
    posterColumn->setContentsMargins(20, 20, 20, 20);
    posterColumn->setSpacing(8);
    cardLabel_ = label({}, {}, palette::finance::blue, 12, 600, poster_);
    cardLabel_->setAlignment(Qt::AlignCenter);
    posterColumn->addWidget(cardLabel_);
    QLabel* nameLabel = label(QStringLiteral("receiveQr.name"), name_, palette::finance::nearBlack, 22, 700, poster_);
    nameLabel->setAlignment(Qt::AlignCenter);
    nameLabel->setWordWrap(true);
    posterColumn->addWidget(nameLabel);
    QLabel* emailLabel = label(QStringLiteral("receiveQr.email"), email_, palette::finance::grey, 13, 400, poster_);
    emailLabel->setAlignment(Qt::AlignCenter);
    posterColumn->addWidget(emailLabel);
    auto* qr = new QrSymbolView(220, 10, QrSymbolView::Style::Round, poster_);
    qr->setObjectName(QStringLiteral("receiveQr.qr"));
    qr->setFinderColor(palette::finance::blue);
    qr->setBadge(QStringLiteral("$"), palette::finance::blue, 46);
    qr->setText(_qrData());
    posterColumn->addWidget(qr, 0, Qt::AlignHCenter);
    hint_ = label({}, {}, palette::finance::grey, 12, 400, poster_);
    hint_->setWordWrap(true);
    posterColumn->addWidget(hint_);
    frameLayout->addWidget(poster_);
    column->addWidget(scaleFrame_, 0, Qt::AlignHCenter);

    idLine_ = label(QStringLiteral("receiveQr.idLine"), {}, palette::finance::text, 14, 500, content);
    idLine_->setAlignment(Qt::AlignCenter);
    column->addWidget(idLine_);
    auto* buttons = new QHBoxLayout;
    copy_ = button(QStringLiteral("receiveQr.copy"), {}, palette::white, palette::finance::blue, content, 12, 46);
    save_ = button(QStringLiteral("receiveQr.save"), {}, palette::finance::blue, palette::white, content, 12, 46);
    connect(copy_, &QPushButton::clicked, this, [this] { _copyId(); });
    connect(save_, &QPushButton::clicked, this, [this] { _savePoster(); });
    buttons->addWidget(copy_, 1);
    buttons->addWidget(save_, 1);
    column->addLayout(buttons);
    column->addStretch(1);

    // The card grows from 90 % to its full size once, with a slight overshoot.
    _animationController = new QVariantAnimation(this);
    _animationController->setObjectName(QStringLiteral("receiveQr.animation"));
    _animationController->setDuration(500);
    _animationController->setStartValue(0.9);
    _animationController->setEndValue(1.0);
    _animationController->setEasingCurve(QEasingCurve::OutBack);
    connect(_animationController, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { applyScale(value.toDouble()); });
    applyScale(0.9);
    _animationController->start();
    retranslate();
}

QString ReceiveQrPage::t(const char* key) const
{
    return cardsText(this, QStringLiteral("receiveQr.") + QLatin1String(key));
}

void ReceiveQrPage::retranslate()
{
    title_->setText(shell::S(this).idReceive());
    history_->setText(t("history"));
    cardLabel_->setText(t("cardLabel"));
    hint_->setText(QStringLiteral("ⓘ ") + t("hint"));
    idLine_->setText(t("idLabel") + _displayId());
    copy_->setText(t("copy"));
    save_->setText(saving_ ? t("saving") : t("save"));
}

void ReceiveQrPage::applyScale(double scale)
{
    const int inset = int((1.0 - scale) * kCardWidth / 2);
    scaleFrame_->layout()->setContentsMargins(inset, inset, inset, inset);
}

QString ReceiveQrPage::_qrData() const
{
    return ReceivePayload::build(email_, name_, id_);
}

void ReceiveQrPage::_copyId()
{
    QApplication::clipboard()->setText(_displayId());
    finance::showSnack(this, t("copied"), 2000, palette::finance::green);
}

void ReceiveQrPage::_openRechargeHistory()
{
    finance::showSnack(this, t("historyMessage"), 2000, palette::finance::blue);
}

void ReceiveQrPage::_savePoster()
{
    if (saving_)
        return;
    saving_ = true;
    retranslate();
    try {
        QrPosterSaver::saveFromBoundary(QPointer<QWidget>(poster_.data()));
        finance::showSnack(this, t("saved"), 2000, palette::finance::green);
    } catch (const QrPosterError& error) {
        Log::warn(QStringLiteral("【ID收款】保存收款码失败: ") + error.message());
        finance::showSnack(this, t("saveFailed"), 2000, palette::finance::red);
    }
    saving_ = false;
    retranslate();
}

} // namespace cards
