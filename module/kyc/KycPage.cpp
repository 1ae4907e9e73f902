#include "kyc/KycPage.h"

#include "finance/FinanceCalls.h"
#include "finance/FinanceText.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kit/Toast.h"
#include "kyc/KycFormSection.h"
#include "kyc/KycSavedForm.h"
#include "os/Config.h"
#include "shell/AppStrings.h"
#include "shell/LanguageService.h"

#include <QDebug>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace kyc {
namespace {

constexpr int kDetailAnimationMs = 200;

// The submitted-info card's arrow: it turns half a turn as the card opens.
class TurningArrow : public QWidget {
public:
    TurningArrow(bool open, QWidget* parent)
        : QWidget(parent)
        , angle_(open ? 180 : 0)
    {
        setFixedSize(16, 16);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void turnTo(bool open)
    {
        auto* animation = new QVariantAnimation(this);
        animation->setDuration(kDetailAnimationMs);
        animation->setStartValue(angle_);
        animation->setEndValue(open ? 180.0 : 0.0);
        connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& angle) {
            angle_ = angle.toReal();
            update();
        });
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(angle_);
        QPen pen(finance::look::kGrey, 1.8);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.drawPolyline(QPolygonF { QPointF(-4, -2), QPointF(0, 2), QPointF(4, -2) });
    }

private:
    qreal angle_;
};

const QColor kAmber { palette::orange50 };
const QColor kOrange { palette::orange53 };

QWidget* card(QWidget* parent, QVBoxLayout** column, const QString& fill = palette::css(palette::white))
{
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("kycCard"));
    box->setStyleSheet(QStringLiteral("QFrame#kycCard { background: %1; border-radius: 16px; }").arg(fill));
    *column = new QVBoxLayout(box);
    (*column)->setContentsMargins(16, 14, 16, 14);
    (*column)->setSpacing(8);
    return box;
}

QWidget* infoRow(const QString& label, const QString& value, const QColor& valueColor, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(finance::textLabel(label, finance::look::kGrey, 14, 400, row));
    line->addStretch(1);
    auto* shown = finance::textLabel(value, valueColor, 14, 600, row);
    shown->setObjectName(QStringLiteral("kyc.info.") + label);
    line->addWidget(shown);
    return row;
}

// The arguments of the preference calls, built outside the coroutines.
QVariantMap preferenceArguments(const QString& valueName, const QString& key, const QVariant& value)
{
    return { { QStringLiteral("key"), key }, { valueName, value },
        { QStringLiteral("type"), QStringLiteral("String") } };
}

QVariantMap handOverArguments(const QString& url, const QString& orderNo, const QString& callbackUrl)
{
    return { { QStringLiteral("url"), url }, { QStringLiteral("orderNo"), orderNo },
        { QStringLiteral("callbackUrl"), callbackUrl } };
}

// Where a session address points, without its path or query: the address
// itself carries the session and stays out of the log.
QString hostOf(const QString& url)
{
    return QUrl(url).host();
}

} // namespace

KycPage::KycPage(bool alreadyVerified, QWidget* parent)
    : TranslatedPage(parent)
{
    setObjectName(QStringLiteral("KycPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(palette::sheet(QStringLiteral("#KycPage { background: @finance.pageBlue; }")));
    state_.alreadyVerified = alreadyVerified;
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setFixedHeight(44);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 0, 12, 0);
    back_ = new QPushButton(QStringLiteral("‹"), bar);
    back_->setObjectName(QStringLiteral("kyc.back"));
    back_->setFlat(true);
    back_->setFixedSize(36, 36);
    back_->setStyleSheet(palette::sheet(QStringLiteral("font-size: 26px; color: @finance.nearBlack; border: none;")));
    title_ = finance::textLabel({}, finance::look::kNearBlack, 17, 600, bar);
    title_->setObjectName(QStringLiteral("kyc.title"));
    badge_ = finance::textLabel({}, palette::white, 12, 600, bar);
    badge_->setObjectName(QStringLiteral("kyc.freeBadge"));
    badge_->setStyleSheet(palette::sheet(
        QStringLiteral("background: @finance.green; color: @white; border-radius: 10px; padding: 2px 8px;")));
    barRow->addWidget(back_);
    barRow->addWidget(title_, 1);
    badge_->setFixedHeight(22);
    barRow->addWidget(badge_, 0, Qt::AlignVCenter);
    page->addWidget(bar);
    connect(back_, &QPushButton::clicked, this, [this] { kit::CustomPop::pop(this); });

    content_ = new QStackedWidget(this);
    content_->setObjectName(QStringLiteral("kyc.content"));
    auto* spinnerHolder = new QWidget(content_);
    auto* spinnerColumn = new QVBoxLayout(spinnerHolder);
    auto* spinner = new finance::Spinner(36, finance::look::kLightBlue, spinnerHolder);
    spinner->setObjectName(QStringLiteral("kyc.spinner"));
    spinnerColumn->addWidget(spinner, 0, Qt::AlignCenter);
    content_->addWidget(spinnerHolder);

    // The form page.
    auto* scroll = new QScrollArea(content_);
    scroll->setObjectName(QStringLiteral("kyc.formScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    formPage_ = new QWidget(scroll);
    formPage_->setObjectName(QStringLiteral("kyc.formPage"));
    formPage_->setStyleSheet(palette::sheet(QStringLiteral("#kyc\\.formPage { background: @finance.pageBlue; }")));
    auto* column = new QVBoxLayout(formPage_);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(12);

    QVBoxLayout* noticeColumn = nullptr;
    notice_ = card(formPage_, &noticeColumn);
    notice_->setObjectName(QStringLiteral("kyc.notice"));
    noticeTitle_ = finance::textLabel({}, finance::look::kRed, 15, 600, notice_);
    noticeTitle_->setObjectName(QStringLiteral("kyc.noticeTitle"));
    noticeDesc_ = finance::textLabel({}, finance::look::kText, 13, 400, notice_);
    noticeDesc_->setObjectName(QStringLiteral("kyc.noticeDesc"));
    noticeDesc_->setWordWrap(true);
    noticeColumn->addWidget(noticeTitle_);
    noticeColumn->addWidget(noticeDesc_);
    column->addWidget(notice_);

    QVBoxLayout* statusColumn = nullptr;
    QWidget* statusCard = card(formPage_, &statusColumn);
    auto* statusHead = new QHBoxLayout;
    auto* shield = finance::tintedBox(
        finance::textLabel(QStringLiteral("✓"), palette::white, 22, 700), finance::look::kBlue, 44, 12, statusCard);
    statusHead->addWidget(shield);
    auto* statusTexts = new QVBoxLayout;
    statusTitle_ = finance::textLabel({}, finance::look::kNearBlack, 16, 600, statusCard);
    statusSubtitle_ = finance::textLabel({}, finance::look::kGrey, 13, 400, statusCard);
    statusTexts->addWidget(statusTitle_);
    statusTexts->addWidget(statusSubtitle_);
    statusHead->addLayout(statusTexts, 1);
    statusColumn->addLayout(statusHead);
    auto* freeRow = new QHBoxLayout;
    freeRowLabel_ = finance::textLabel({}, finance::look::kText, 14, 400, statusCard);
    freeFigure_ = new QLabel(statusCard);
    freeFigure_->setObjectName(QStringLiteral("kyc.freeFigure"));
    freeRow->addWidget(freeRowLabel_);
    freeRow->addStretch(1);
    freeRow->addWidget(freeFigure_);
    statusColumn->addLayout(freeRow);
    column->addWidget(statusCard);

    QVBoxLayout* benefitColumn = nullptr;
    QWidget* benefitCard = card(formPage_, &benefitColumn);
    benefitsTitle_ = finance::textLabel({}, finance::look::kNearBlack, 15, 600, benefitCard);
    benefitColumn->addWidget(benefitsTitle_);
    for (int i = 0; i < 4; ++i) {
        auto* line = finance::textLabel({}, finance::look::kText, 14, 400, benefitCard);
        benefits_.append(line);
        benefitColumn->addWidget(line);
    }
    column->addWidget(benefitCard);

    form_ = new KycFormSection(formPage_);
    column->addWidget(form_);

    QVBoxLayout* feeColumn = nullptr;
    QWidget* feeCard = card(formPage_, &feeColumn, palette::css(palette::amber96));
    feeTitle_ = finance::textLabel({}, finance::look::kNearBlack, 14, 600, feeCard);
    feeText_ = new QLabel(feeCard);
    feeText_->setObjectName(QStringLiteral("kyc.feeText"));
    feeText_->setWordWrap(true);
    feeColumn->addWidget(feeTitle_);
    feeColumn->addWidget(feeText_);
    column->addWidget(feeCard);
    column->addStretch(1);
    scroll->setWidget(formPage_);
    content_->addWidget(scroll);

    // The status and continue views, rebuilt when shown.
    auto* statusScroll = new QScrollArea(content_);
    statusScroll->setWidgetResizable(true);
    statusScroll->setFrameShape(QFrame::NoFrame);
    statusHolder_ = new QWidget(statusScroll);
    statusHolder_->setObjectName(QStringLiteral("kyc.statusView"));
    statusHolder_->setAttribute(Qt::WA_StyledBackground);
    statusHolder_->setStyleSheet(
        palette::sheet(QStringLiteral("#kyc\\.statusView { background: @finance.pageBlue; }")));
    statusColumn_ = new QVBoxLayout(statusHolder_);
    statusColumn_->setContentsMargins(16, 24, 16, 16);
    statusColumn_->setSpacing(14);
    statusScroll->setWidget(statusHolder_);
    content_->addWidget(statusScroll);
    // A status or list that did not come: not the form with "Verify Now"
    // (which opens a paid session, maybe for a user under review) nor empty
    // pickers, but the failed load and its retry.
    QWidget* failed = kit::failedLoadView(content_, [this] {
        if (!isLoading_)
            loadData();
    });
    failed->setObjectName(QStringLiteral("kyc.failed"));
    failedFace_ = content_->addWidget(failed);
    page->addWidget(content_, 1);

    auto* bottom = new QWidget(this);
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(16, 8, 16, 24);
    button_ = new QPushButton(bottom);
    button_->setObjectName(QStringLiteral("kyc.submit"));
    button_->setFixedHeight(50);
    auto* buttonLayout = new QHBoxLayout(button_);
    buttonSpinner_ = new finance::Spinner(20, palette::white, button_);
    buttonSpinner_->setObjectName(QStringLiteral("kyc.submitSpinner"));
    buttonLayout->addWidget(buttonSpinner_, 0, Qt::AlignCenter);
    bottomRow->addWidget(button_);
    page->addWidget(bottom);
    bottom_ = bottom;
    connect(button_, &QPushButton::clicked, this, [this] { onBottomButton(); });

    if (veneer::EngineContext* engine = engine_.get()) {
        QPointer<KycPage> self(this);
        languageListener_ = shell::ShellContext::languageService(*engine).addListener([self] {
            if (self)
                self->onLanguageChanged();
        });
    }
    retranslate();
    loadSavedFormData();
    loadData();
}

void KycPage::onLanguageChanged()
{
    retranslate();
}

KycPage::~KycPage()
{
    if (veneer::EngineContext* engine = engine_.get(); engine && languageListener_)
        shell::ShellContext::languageService(*engine).removeListener(languageListener_);
}

QString KycPage::shown() const
{
    if (isLoading_)
        return QStringLiteral("loading");
    if (loadFailed_)
        return QStringLiteral("failed");
    switch (state_.view()) {
    case KycState::View::success:
        return QStringLiteral("success");
    case KycState::View::review:
        return QStringLiteral("review");
    case KycState::View::continueSession:
        return QStringLiteral("continue");
    case KycState::View::form:
        break;
    }
    return QStringLiteral("form");
}

void KycPage::retranslate()
{
    const shell::AppStrings s = shell::S(this);
    title_->setText(s.kycVerification());
    statusTitle_->setText(s.kycIdentityVerification());
    statusSubtitle_->setText(s.unlockMoreFeatures());
    freeRowLabel_->setText(s.freeVerificationCount());
    benefitsTitle_->setText(s.verificationBenefits());
    const QStringList lines { s.applyECard(), s.globalRemitTitle(), s.higherTransactionLimit(), s.enhancedSecurity() };
    for (int i = 0; i < benefits_.size(); ++i)
        benefits_.at(i)->setText(QStringLiteral("✓  ") + lines.at(i));
    feeTitle_->setText(QStringLiteral("ⓘ  ") + s.feeNotice());
    feeText_->setText(s.feeNoticeText1().toHtmlEscaped()
        + palette::sheet(QStringLiteral("<b style=\"color:@finance.green\">0.5 USDT</b>"))
        + s.feeNoticeText2().toHtmlEscaped());
    form_->retranslate();
    refresh();
}

void KycPage::refresh()
{
    const shell::AppStrings s = shell::S(this);
    badge_->setText(s.kycFreeLabel(freeCount_));
    badge_->setVisible(freeCount_ >= 1);
    freeFigure_->setText(palette::sheet(
        QStringLiteral("<span style=\"color:@finance.green; font-size:22px; font-weight:700\">%1</span>%2"))
            .arg(freeCount_)
            .arg(s.times().toHtmlEscaped()));

    const KycState::Notice notice = state_.notice();
    notice_->setVisible(!notice.titleKey.isEmpty());
    if (!notice.titleKey.isEmpty()) {
        const QColor tone = notice.red ? finance::look::kRed : kOrange;
        noticeTitle_->setText(QStringLiteral("⚠  ") + s.text(notice.titleKey));
        finance::styleLabel(noticeTitle_, tone, 15, 600);
        noticeDesc_->setText(s.text(notice.descKey));
        notice_->setStyleSheet(
            QStringLiteral("QFrame#kycCard { background: %1; border-radius: 16px; border: 1px solid %2; }")
                .arg(notice.red ? palette::css(palette::warmGrey97) : palette::css(palette::orange96), tone.name()));
    }

    const KycState::View view = state_.view();
    bottom_->setVisible(isLoading_ || !loadFailed_);
    if (isLoading_) {
        content_->setCurrentIndex(0);
    } else if (loadFailed_) {
        content_->setCurrentIndex(failedFace_);
    } else if (view == KycState::View::form) {
        content_->setCurrentIndex(1);
    } else {
        if (view == KycState::View::continueSession)
            buildContinueSessionPage();
        else
            buildKycStatusPage();
        content_->setCurrentIndex(2);
    }

    QString label;
    QString fill = palette::css(palette::finance::blue);
    switch (state_.button()) {
    case KycState::Button::done:
        label = s.done();
        fill = palette::css(palette::finance::green);
        break;
    case KycState::Button::goBack:
        label = s.goBack();
        break;
    case KycState::Button::continueVerification:
        label = s.continueVerification();
        break;
    case KycState::Button::submit:
        label = s.text(state_.submitLabelKey());
        break;
    }
    button_->setText(isSubmitting_ ? QString() : label);
    button_->setEnabled(!isSubmitting_);
    buttonSpinner_->setVisible(isSubmitting_);
    button_->setStyleSheet(
        palette::sheet(QStringLiteral("QPushButton { background: %1; color: @white; border: none; border-radius: "
                                      "12px; font-size: 16px; font-weight: 600; }"))
            .arg(fill));
}

QVBoxLayout* KycPage::beginStatusView(
    const QString& icon, const QColor& tone, const QString& title, const QString& desc, QWidget** infoCard)
{
    while (QLayoutItem* item = statusColumn_->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    auto* circle = finance::tintedBox(finance::textLabel(icon, palette::white, 40, 700), tone, 96, 48, statusHolder_);
    statusColumn_->addWidget(circle, 0, Qt::AlignHCenter);
    auto* heading = finance::textLabel(title, finance::look::kNearBlack, 22, 700, statusHolder_);
    heading->setObjectName(QStringLiteral("kyc.statusTitle"));
    statusColumn_->addWidget(heading, 0, Qt::AlignHCenter);
    auto* description = finance::textLabel(desc, finance::look::kGrey, 14, 400, statusHolder_);
    description->setObjectName(QStringLiteral("kyc.statusDesc"));
    description->setAlignment(Qt::AlignCenter);
    description->setWordWrap(true);
    statusColumn_->addWidget(description);
    QVBoxLayout* info = nullptr;
    *infoCard = card(statusHolder_, &info);
    return info;
}

void KycPage::endStatusView(QWidget* infoCard, const QString& note, const QString& noteFill)
{
    statusColumn_->addWidget(infoCard);
    QVBoxLayout* noteColumn = nullptr;
    QWidget* noteCard = card(statusHolder_, &noteColumn, noteFill);
    auto* noteText = finance::textLabel(note, finance::look::kText, 13, 400, noteCard);
    noteText->setObjectName(QStringLiteral("kyc.statusNote"));
    noteText->setWordWrap(true);
    noteColumn->addWidget(noteText);
    statusColumn_->addWidget(noteCard);
    if (kycDetail_)
        statusColumn_->addWidget(buildKycDetailCard(statusHolder_));
    statusColumn_->addStretch(1);
}

void KycPage::buildKycStatusPage()
{
    const shell::AppStrings s = shell::S(this);
    const bool isSuccess = state_.view() == KycState::View::success;
    const bool isInReview = state_.view() == KycState::View::review;
    const QColor tone = isSuccess ? finance::look::kGreen : kAmber;
    QWidget* infoCard = nullptr;
    QVBoxLayout* info = beginStatusView(isSuccess ? QStringLiteral("✔") : QStringLiteral("⌛"), tone,
        isSuccess ? s.verificationSuccess() : s.verificationInReview(),
        isSuccess ? s.verificationSuccessDesc() : s.inReviewDesc(), &infoCard);
    info->addWidget(infoRow(s.verificationStatus(), isSuccess ? s.passed() : s.inReview(), tone, infoCard));
    info->addWidget(
        infoRow(s.freeVerificationCount(), s.kycFreeLabel(freeCount_), finance::look::kLightBlue, infoCard));
    if (isInReview)
        info->addWidget(infoRow(s.estimatedTime(), s.oneToThreeDays(), finance::look::kText, infoCard));
    endStatusView(infoCard, QStringLiteral("ⓘ  ") + (isSuccess ? s.verificationSuccessHint() : s.keepPhoneReachable()),
        isSuccess ? palette::css(palette::emerald96) : palette::css(palette::amber96));
}

void KycPage::buildContinueSessionPage()
{
    const shell::AppStrings s = shell::S(this);
    const bool notStarted = state_.providerStatus == QLatin1String("Not Started");
    QWidget* infoCard = nullptr;
    QVBoxLayout* info = beginStatusView(QStringLiteral("▶"), finance::look::kLightBlue, s.continueVerification(),
        notStarted ? s.continueSessionDesc1() : s.continueSessionDesc2(), &infoCard);
    info->addWidget(
        infoRow(s.currentStatus(), notStarted ? s.notStarted() : s.inProgress(), finance::look::kLightBlue, infoCard));
    info->addWidget(infoRow(s.freeVerificationCount(), s.kycFreeLabel(freeCount_), finance::look::kGreen, infoCard));
    endStatusView(infoCard, QStringLiteral("💡 ") + s.prepareDocHint(), palette::css(palette::blue97));
}

QWidget* KycPage::buildKycDetailCard(QWidget* parent)
{
    const shell::AppStrings s = shell::S(this);
    QVBoxLayout* column = nullptr;
    QWidget* box = card(parent, &column);
    auto* header = new QPushButton(box);
    header->setObjectName(QStringLiteral("kyc.detailHeader"));
    header->setFlat(true);
    header->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; }"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(
        finance::textLabel(QStringLiteral("☰  ") + s.filledInfo(), finance::look::kNearBlack, 15, 600, header));
    headerRow->addStretch(1);
    auto* arrow = new TurningArrow(detailExpanded_, header);
    headerRow->addWidget(arrow);
    header->setFixedHeight(32);
    column->addWidget(header);

    auto* body = new QWidget(box);
    body->setObjectName(QStringLiteral("kyc.detailBody"));
    auto* lines = new QVBoxLayout(body);
    lines->setContentsMargins(0, 4, 0, 0);
    const QJsonObject& d = *kycDetail_;
    auto value = [&d](const char* key) {
        const QString text = KycRegions::firstText(d, { key });
        return text.isEmpty() && !d.contains(QLatin1String(key)) ? QStringLiteral("-") : text;
    };
    auto add = [&](const QString& label, const QString& text) {
        auto* row = new QHBoxLayout;
        auto* name = finance::textLabel(label, finance::look::kGrey, 13, 400, body);
        name->setFixedWidth(80);
        name->setWordWrap(true);
        row->addWidget(name);
        auto* shownValue = finance::textLabel(text, finance::look::kNearBlack, 13, 500, body);
        shownValue->setWordWrap(true);
        row->addWidget(shownValue, 1);
        lines->addLayout(row);
    };
    add(s.country(), value("bill_country_code"));
    add(s.state(), value("state"));
    add(s.city(), value("city"));
    add(s.detailedAddress(), value("address"));
    add(s.postalCode(), value("post_code"));
    auto* divider = new finance::GradientBox({ finance::look::kBorder }, 0, body);
    divider->setFixedHeight(1);
    lines->addWidget(divider);
    add(s.firstNameEn(), value("first_en_name"));
    add(s.lastNameEn(), value("last_en_name"));
    add(s.phone(),
        QStringLiteral("+") + KycRegions::firstText(d, { "area_code" }) + QStringLiteral(" ") + value("phone"));
    body->setVisible(detailExpanded_);
    auto* fade = new QGraphicsOpacityEffect(body);
    body->setGraphicsEffect(fade);
    column->addWidget(body);
    connect(header, &QPushButton::clicked, this, [this, arrow, body, fade] {
        detailExpanded_ = !detailExpanded_;
        arrow->turnTo(detailExpanded_);
        auto* animation = new QPropertyAnimation(fade, "opacity", body);
        animation->setDuration(kDetailAnimationMs);
        animation->setStartValue(detailExpanded_ ? 0.0 : 1.0);
        animation->setEndValue(detailExpanded_ ? 1.0 : 0.0);
        if (detailExpanded_)
            body->show();
        connect(animation, &QPropertyAnimation::finished, body, [this, body] {
            if (!detailExpanded_)
                body->hide();
        });
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    });
    return box;
}

QCoro::Task<QString> KycPage::savedFormUser()
{
    if (!formUser_.isEmpty())
        co_return QString(formUser_); // a copy: a plain lvalue would be moved out of the member
    QPointer<KycPage> self(this);
    co_await finance::initFinanceToken(engine_);
    if (!self || !engine_)
        co_return QString();
    QString user
        = KycSavedForm::userOfToken(engine_.run([] { return shellapi::TolvanaApiService::instance().token(); }));
    if (user.isEmpty()) {
        const shellapi::ApiReply reply = co_await finance::financeCall(
            engine_, [](shellapi::TolvanaApiService& api) { return api.getUserInfo(); });
        if (!self)
            co_return QString();
        const QJsonValue email = reply.body.value(QStringLiteral("data")).toObject().value(QStringLiteral("email"));
        if (reply.ok && finance::isSuccess(reply.body) && email.isString())
            user = email.toString();
    }
    formUser_ = user;
    co_return user;
}

QCoro::Task<std::optional<QHash<QString, QString>>> KycPage::migrateClearCopy(QString user)
{
    // Earlier versions kept the form in the host's preferences, readable by
    // every account of the device: move it into this user's keychain entry
    // once, then remove the clear copy.
    QPointer<KycPage> self(this);
    QHash<QString, QString> found;
    const QStringList keys = KycForm::savedKeys();
    for (const QString& key : keys) {
        const QVariantMap args = preferenceArguments(QStringLiteral("defaultValue"), key, QVariant());
        const veneer::MethodResponse answer
            = co_await finance::callFinanceHost(engine_, QStringLiteral("getPreference"), args);
        if (!self)
            co_return std::nullopt;
        if (answer.isSuccess() && !answer.value.isNull())
            found.insert(key, answer.value.toString());
        else if (!answer.isSuccess())
            qDebug().noquote() << "KYC saved form: reading" << key << "failed:" << answer.message;
    }
    if (found.isEmpty())
        co_return std::nullopt;
    if (!KycSavedForm(user).write(found)) {
        qDebug().noquote() << "KYC saved form: the keychain refused the form; the old copy stays until it takes it";
        co_return found;
    }
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        const QVariantMap args = preferenceArguments(QStringLiteral("value"), it.key(), QVariant());
        const veneer::MethodResponse answer
            = co_await finance::callFinanceHost(engine_, QStringLiteral("savePreference"), args);
        if (!self)
            co_return found;
        if (!answer.isSuccess())
            qDebug().noquote() << "KYC saved form: removing the old copy of" << it.key() << "failed:" << answer.message;
    }
    co_return found;
}

QCoro::Task<void> KycPage::loadSavedFormData()
{
    QPointer<KycPage> self(this);
    const QString user = co_await savedFormUser();
    if (!self)
        co_return;
    std::optional<QHash<QString, QString>> kept;
    if (user.isEmpty()) {
        qDebug().noquote() << "KYC saved form: no signed-in user to read it for";
    } else {
        kept = KycSavedForm(user).read();
        if (!kept) {
            kept = co_await migrateClearCopy(user);
            if (!self)
                co_return;
        }
    }
    QHash<QString, QString> saved = kept.value_or(QHash<QString, QString>());
    if (saved.value(QStringLiteral("kyc_region_short")).isEmpty())
        saved.insert(QStringLiteral("kyc_region_short"), QStringLiteral("CN"));
    savedRegionCode_ = saved.value(QStringLiteral("kyc_region_short"));
    for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
        const QString field = KycForm::fieldOfSavedKey(it.key());
        if (!field.isEmpty() && !it.value().isEmpty())
            form_->restoreText(field, it.value());
    }
    const QString gender = saved.value(QStringLiteral("kyc_gender"));
    if (!gender.isEmpty())
        form_->setGender(gender);
    // The region list came in first and the form chose the default country
    // from it: the saved one takes its place, unless the user has picked
    // another since.
    const QList<Entry> countries = form_->countries();
    const QString chosen = KycRegions::getRegionCode(form_->selectedCountry());
    if (countries.isEmpty()
        || chosen != KycRegions::getRegionCode(KycRegions::firstCountry(countries, QStringLiteral("CN")))
        || chosen == KycRegions::getRegionCode(KycRegions::firstCountry(countries, *savedRegionCode_)))
        co_return;
    co_await form_->setCountries(countries, *savedRegionCode_);
    if (!self)
        co_return;
}

QCoro::Task<void> KycPage::loadData()
{
    QPointer<KycPage> self(this);
    isLoading_ = true;
    refresh();
    co_await finance::initFinanceToken(engine_);
    if (!self)
        co_return;

    using Api = shellapi::TolvanaApiService;
    const shellapi::ApiReply statusReply
        = co_await finance::financeCall(engine_, [](Api& api) { return api.getKycStatus(); });
    if (!self)
        co_return;
    const bool statusRead = statusReply.ok && finance::isSuccess(statusReply.body);
    if (!statusReply.ok)
        qDebug().noquote() << "KYC status query failed:" << statusReply.error;
    else if (statusRead)
        state_.readStatus(statusReply.body.value(QStringLiteral("data")).toObject());

    const shellapi::ApiReply countReply
        = co_await finance::financeCall(engine_, [](Api& api) { return api.getKycFreeCount(); });
    if (!self)
        co_return;
    if (!countReply.ok) {
        qDebug().noquote() << "KYC free count failed:" << countReply.error;
    } else if (finance::isSuccess(countReply.body)) {
        const QJsonValue count
            = countReply.body.value(QStringLiteral("data")).toObject().value(QStringLiteral("free_num"));
        if (count.isUndefined() || count.isNull())
            freeCount_ = 0;
        else if (count.isDouble() && count.toDouble() == double(qint64(count.toDouble())))
            freeCount_ = int(count.toDouble());
        else
            qDebug().noquote() << "KYC free count is not a whole number";
    }

    const shellapi::ApiReply detailReply
        = co_await finance::financeCall(engine_, [](Api& api) { return api.getKycDetail(); });
    if (!self)
        co_return;
    if (!detailReply.ok)
        qDebug().noquote() << "KYC detail query failed:" << detailReply.error;
    else if (finance::isSuccess(detailReply.body) && detailReply.body.value(QStringLiteral("data")).isObject())
        kycDetail_ = detailReply.body.value(QStringLiteral("data")).toObject();

    const shellapi::ApiReply regionReply
        = co_await finance::financeCall(engine_, [](Api& api) { return api.getKycRegionList(); });
    if (!self)
        co_return;
    const bool regionsRead = regionReply.ok && finance::isSuccess(regionReply.body);
    if (!regionReply.ok) {
        qDebug().noquote() << "KYC region list failed:" << regionReply.error;
    } else if (regionsRead) {
        co_await form_->setCountries(
            KycRegions::listOf(regionReply.body), savedRegionCode_.value_or(QStringLiteral("CN")));
        if (!self)
            co_return;
    }

    const QString occupationLanguage
        = finance::languageOf(this) == QLatin1String("zh") ? QStringLiteral("zh-hans") : QStringLiteral("en");
    const shellapi::ApiReply occupationReply = co_await finance::financeCall(
        engine_, [occupationLanguage](Api& api) { return api.getOccupationList(occupationLanguage); });
    if (!self)
        co_return;
    const bool occupationsRead = occupationReply.ok && finance::isSuccess(occupationReply.body)
        && occupationReply.body.contains(QStringLiteral("data"));
    if (!occupationReply.ok)
        qDebug().noquote() << "KYC occupation list failed:" << occupationReply.error;
    else if (occupationsRead)
        form_->setOccupations(KycRegions::listOf(occupationReply.body));

    // Verified users need neither; the form needs both lists to be filled in.
    loadFailed_ = !state_.alreadyVerified
        && (!statusRead || (state_.view() == KycState::View::form && (!regionsRead || !occupationsRead)));
    isLoading_ = false;
    refresh();
}

void KycPage::onBottomButton()
{
    switch (state_.button()) {
    case KycState::Button::done:
    case KycState::Button::goBack:
        kit::CustomPop::pop(this);
        return;
    case KycState::Button::continueVerification:
        openKycWebView(state_.sessionUrl.value_or(QString()), QString());
        return;
    case KycState::Button::submit:
        if (!isSubmitting_)
            submitKyc();
        return;
    }
}

void KycPage::showError(const QString& text)
{
    kit::showToast(this, text, kit::ToastKind::error);
}

QCoro::Task<void> KycPage::saveFormData(KycFormValues values)
{
    QPointer<KycPage> self(this);
    QHash<QString, QString> saved;
    for (const auto& [key, value] : KycForm::savedValues(values))
        saved.insert(key, value);
    const QString user = co_await savedFormUser();
    if (!self)
        co_return;
    // A form that cannot be kept is no reason to stop the verification.
    if (user.isEmpty() || !KycSavedForm(user).write(saved))
        qDebug().noquote() << "KYC saved form: not kept";
}

QCoro::Task<void> KycPage::submitKyc()
{
    QPointer<KycPage> self(this);
    const KycFormValues values = form_->values();
    const QString failure = KycForm::firstFailure(values);
    if (!failure.isEmpty()) {
        showError(shell::S(this).text(failure));
        co_return;
    }
    co_await saveFormData(values);
    if (!self)
        co_return;
    isSubmitting_ = true;
    refresh();
    const QHash<QString, QString> request = KycForm::request(values);
    const shellapi::ApiReply reply = co_await finance::financeCall(
        engine_, [request](shellapi::TolvanaApiService& api) { return api.submitKycVerification(request); });
    if (!self)
        co_return;
    const shell::AppStrings s = shell::S(this);
    if (!reply.ok) {
        showError(s.submitFailedWithError(reply.error));
    } else if (!finance::isSuccess(reply.body) || !reply.body.contains(QStringLiteral("data"))) {
        const QString msg = KycRegions::firstText(reply.body, { "msg" });
        showError(msg.isEmpty() ? s.submitFailed() : msg);
    } else {
        const QJsonObject data = reply.body.value(QStringLiteral("data")).toObject();
        const QString orderNo = data.value(QStringLiteral("order_no")).toString();
        const QJsonValue session = data.value(QStringLiteral("data"));
        const QString url
            = session.isString() ? session.toString() : session.toObject().value(QStringLiteral("url")).toString();
        if (url.isEmpty())
            showError(s.kycInitFailed());
        else
            openKycWebView(url, orderNo);
    }
    isSubmitting_ = false;
    refresh();
}

QCoro::Task<void> KycPage::openKycWebView(QString url, QString orderNo)
{
    qDebug().noquote() << "KYC hand-over to the verification page on" << hostOf(url);
    return launchKycActivity(std::move(url), std::move(orderNo));
}

QCoro::Task<void> KycPage::launchKycActivity(QString url, QString orderNo)
{
    QPointer<KycPage> self(this);
    QString webApp = Config::instance().string(QStringLiteral("finance.webAppHost"));
    while (webApp.endsWith(QLatin1Char('/')))
        webApp.chop(1);
    const QVariantMap args = handOverArguments(url, orderNo, webApp + QStringLiteral("/#/card/Kyc"));
    const veneer::MethodResponse answer
        = co_await finance::callFinanceHost(engine_, QStringLiteral("openKycWebView"), args);
    if (!self)
        co_return;
    if (answer.isSuccess()) {
        finance::showSnack(this, shell::S(this).completeVerificationInWebView(), 2000, finance::look::kBlue);
    } else {
        qDebug().noquote() << "KYC hand-over failed:" << answer.code << answer.message;
        showError(shell::S(this).cannotOpenVerificationPage());
    }
}

} // namespace kyc
