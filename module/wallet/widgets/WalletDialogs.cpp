#include "WalletDialogs.h"

#include "LoadingWidget.h"
#include "NormalDialogWidget.h"
#include "PImage.h"
#include "SecondaryButton.h"
#include "WalletToasts.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kit/SubmitButton.h"
#include "os/Log.h"
#include "shell/Navigator.h"
#include "wallet/screenutils/WalletText.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QString word(QWidget* context, bool isPrivateKey)
{
    return i18nIn(context, isPrivateKey ? QStringLiteral("私钥") : QStringLiteral("助记词"));
}

// A label for sheet texts, wrapped, shown as plain text.
QLabel* sheetText(QWidget* parent, const QString& text, int size, int weight, const QString& name)
{
    auto* label = kit::plainLabel(
        kit::textStyle(kit::CTheme::of(parent).mainText(), size, weight), parent, Qt::AlignLeft | Qt::AlignTop, name);
    label->setWordWrap(true);
    label->setText(text);
    return label;
}

// The tick of the copy-risk sheet: grey until acknowledged.
class AckTick : public QWidget {
public:
    explicit AckTick(QWidget* parent)
        : QWidget(parent)
        , picture_(QStringLiteral("assets/img/checked5.webp"), 16, 16, std::nullopt, Qt::KeepAspectRatio, this)
    {
        setFixedSize(16, 16);
        picture_.setAttribute(Qt::WA_TransparentForMouseEvents);
        setAcknowledged(false);
    }
    void setAcknowledged(bool on)
    {
        on_ = on;
        picture_.setVisible(on && picture_.pixmap().isNull() == false);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (on_ && !picture_.pixmap().isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(on_ ? palette::accent : palette::inputFill);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(rect());
    }

private:
    bool on_ = false;
    PImage picture_;
};

} // namespace

QHBoxLayout* cancelConfirmRow(QWidget* context, QWidget* body, const QString& cancelName, const QString& confirmName)
{
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    QPointer<QWidget> sheet(body);
    auto* cancel = new SecondaryButton(
        i18nIn(context, QStringLiteral("取消")),
        [sheet] {
            if (sheet)
                kit::CustomPop::pop(sheet, false);
        },
        body);
    cancel->setObjectName(cancelName);
    kit::SubmitButton* ok = kit::primarySubmitButton(
        [sheet] {
            if (sheet)
                kit::CustomPop::pop(sheet, true);
        },
        i18nIn(context, QStringLiteral("确认")), body);
    ok->setObjectName(confirmName);
    ok->setFixedHeight(40);
    buttons->addWidget(cancel, 1);
    buttons->addWidget(ok, 1);
    return buttons;
}

QCoro::Task<QVariant> showBottomDialog(QWidget* context, QWidget* content, QString title, QColor color)
{
    const kit::ScreenMetrics metrics = kit::ScreenMetrics::of(context);
    auto* sheet = new kit::DecoratedBox;
    sheet->setObjectName(QStringLiteral("walletSheet"));
    sheet->setDecoration(kit::BoxDecoration { color, std::nullopt, 0, double(kit::Radius::sheet) });
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(15, 15, 15, 13);
    column->setSpacing(0);
    // The title is shown as given: callers pass it translated.
    column->addWidget(kit::bottomTitleWithClose(
        sheet, title, kit::textStyle(kit::CTheme::of(context).mainText(), kit::FontSize::callout, 600)));
    column->addSpacing(14);
    auto* scroll = new QScrollArea(sheet);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    scroll->setMaximumHeight(int(metrics.screenHeight / 1.3) - 40);
    // The content's height at the sheet's width: 8 points off each screen side, 15 inside.
    const int width = 390 - 16 - 30;
    const int wanted = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    scroll->setMinimumHeight(std::min(std::max(wanted, content->sizeHint().height()), scroll->maximumHeight()));
    column->addWidget(scroll);
    sheet->setMinimumHeight(std::max(40, std::min(sheet->sizeHint().height(), metrics.screenHeight - 20)));
    sheet->setMaximumHeight(metrics.screenHeight - 20);
    // Inset from the screen's sides, above the bottom safe area.
    auto* holder = new QWidget;
    holder->setAttribute(Qt::WA_TranslucentBackground);
    auto* around = new QVBoxLayout(holder);
    around->setContentsMargins(8, 0, 8, metrics.bottomInset);
    around->addWidget(sheet);
    holder->setMinimumHeight(sheet->minimumHeight() + metrics.bottomInset);
    shell::Navigator* root = kit::CustomPop::rootNavigator(context);
    co_return co_await kit::presentOverlay(root, holder, true, 0);
}

QCoro::Task<void> showScreenShotWarningDialog(QWidget* context, bool isPrivateKey)
{
    const QString w = word(context, isPrivateKey);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    const QString text = i18nIn(context, QStringLiteral("为了您的资产安全考虑，请勿截屏。")) + QLatin1Char('\n')
        + i18nFilled(context, QStringLiteral("截屏存入相册后，有可能同步至云端，导致@泄露。"), QStringList { w })
        + QLatin1Char('\n')
        + i18nFilled(context, QStringLiteral("建议您将@备份到断网的物理介质上，例如抄写在白纸上，并妥善保存。"),
            QStringList { w });
    column->addWidget(sheetText(body, text, kit::FontSize::body, 0, QStringLiteral("screenshotWarning.text")));
    column->addSpacing(20);
    QPointer<QWidget> self(body);
    kit::SubmitButton* ok = kit::primarySubmitButton(
        [self] {
            if (self)
                kit::CustomPop::pop(self, true);
        },
        i18nIn(context, QStringLiteral("我知道了")), body);
    ok->setObjectName(QStringLiteral("screenshotWarning.ok"));
    column->addWidget(ok);
    co_await kit::showSelvaneStyleBottomDialog(context, body, i18nIn(context, QStringLiteral("安全提醒")));
}

QCoro::Task<QVariant> showCopyAlert(QWidget* context, QString text)
{
    const QString w = word(context, true);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(sheetText(body,
        i18nFilled(context, QStringLiteral("复制@是一个高风险的行为，请确认您知晓以下风险"), QStringList { w }),
        kit::FontSize::body, 500, QStringLiteral("copyAlert.lead")));
    const QString risks
        = i18nFilled(context,
              QStringLiteral("1.您需要知晓，复制@后，@可能被剪贴板，输入法或其他第三方程序截取，导致您的@丢失。"),
              QStringList { w, w, w })
        + QLatin1Char('\n')
        + i18nFilled(context, QStringLiteral("2.您需要知晓，复制@后，可能导致该@在网络中传输，被第三方截取。"),
            QStringList { w, w })
        + QLatin1Char('\n')
        + i18nFilled(
            context, QStringLiteral("3.您需要知晓，可能存在未知手段，导致您的@在复制后泄露。"), QStringList { w });
    column->addWidget(sheetText(body, risks, kit::FontSize::subhead, 0, QStringLiteral("copyAlert.risks")));

    auto acknowledged = std::make_shared<bool>(false);
    auto* tick = new AckTick(body);
    auto* ackLabel = sheetText(body, i18nFilled(context, QStringLiteral("我已知晓复制@带来的风险"), QStringList { w }),
        kit::FontSize::subhead, 0, QStringLiteral("copyAlert.ackText"));
    auto* ackContent = new QWidget;
    auto* ackRow = new QHBoxLayout(ackContent);
    ackRow->setContentsMargins(0, 0, 0, 0);
    ackRow->setSpacing(6);
    ackRow->addWidget(tick, 0, Qt::AlignTop);
    ackRow->addWidget(ackLabel, 1);
    tick->setAttribute(Qt::WA_TransparentForMouseEvents);
    ackLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    QPointer<QWidget> self(body);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    auto* cancel = new SecondaryButton(
        i18nIn(context, QStringLiteral("取消")),
        [self] {
            if (self)
                kit::CustomPop::pop(self, false);
        },
        body);
    cancel->setObjectName(QStringLiteral("copyAlert.cancel"));
    auto* copy = new QPushButton(i18nIn(context, QStringLiteral("复制")), body);
    copy->setObjectName(QStringLiteral("copyAlert.copy"));
    copy->setFixedHeight(40);
    copy->setEnabled(false);
    copy->setStyleSheet(palette::sheet(QStringLiteral(
        "QPushButton { background: @accent; color: @white; border: none; border-radius: 4px; font-size: 14px; }"
        " QPushButton:disabled { background: @blue52Alpha20; }")));
    QPointer<QWidget> from(context);
    QObject::connect(copy, &QPushButton::clicked, body, [self, from, text, acknowledged] {
        if (!self || !*acknowledged)
            return;
        WalletToasts::copyAndShowToast(from ? from.data() : self.data(), text, true);
        kit::CustomPop::pop(self, true);
    });
    auto* ack = new kit::CellGestureDetector(
        ackContent,
        [tick, copy, acknowledged] {
            *acknowledged = !*acknowledged;
            tick->setAcknowledged(*acknowledged);
            copy->setEnabled(*acknowledged);
        },
        body);
    ack->setObjectName(QStringLiteral("copyAlert.ack"));
    column->addWidget(ack);
    column->addStretch(1);
    buttons->addWidget(cancel, 1);
    buttons->addWidget(copy, 1);
    column->addLayout(buttons);
    co_return co_await kit::showSelvaneStyleBottomDialog(context, body, i18nIn(context, QStringLiteral("注意")));
}

QPointer<QWidget> showLoadingDialog(QWidget* context)
{
    shell::Navigator* navigator = kit::CustomPop::nearestNavigator(context);
    if (!navigator)
        navigator = kit::CustomPop::rootNavigator(context);
    if (!navigator)
        return {};
    auto* dialog = new QWidget(navigator);
    dialog->setObjectName(QStringLiteral("wallet.loadingDialog"));
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new LoadingWidget(dialog));
    // A transparent barrier over the whole navigator swallows taps: nothing outside closes it.
    navigator->present(dialog);
    return dialog;
}

void closeLoadingDialog(const QPointer<QWidget>& dialog)
{
    if (!dialog)
        return;
    // Only the dialog itself closes: a sheet opened over it stays.
    if (auto* navigator = kit::CustomPop::nearestNavigator(dialog); navigator && navigator->top() == dialog)
        navigator->pop();
    else
        Log::warn(QStringLiteral("wallet loading dialog not on top when closed"));
}

QCoro::Task<QVariant> DialogUtil::showAlertWith2Button(
    QWidget* context, QString first, QString second, QString description, QString title)
{
    auto* firstButton = kit::primarySubmitButton({}, first);
    auto* secondButton = kit::whiteSubmitButton({}, second, std::nullopt, 48, 16);
    firstButton->setObjectName(QStringLiteral("alert2.first"));
    secondButton->setObjectName(QStringLiteral("alert2.second"));
    auto* panel = new NormalDialogWidget(title, description, QString(), { firstButton, secondButton });
    QPointer<QWidget> self(panel);
    QObject::connect(firstButton, &QPushButton::clicked, panel, [self] {
        if (self)
            kit::CustomPop::pop(self, true);
    });
    QObject::connect(secondButton, &QPushButton::clicked, panel, [self] {
        if (self)
            kit::CustomPop::pop(self);
    });
    firstButton->setEnabled(true);
    secondButton->setEnabled(true);
    co_return co_await kit::presentOverlay(kit::CustomPop::rootNavigator(context), panel, false, 0);
}

QCoro::Task<QVariant> DialogUtil::showAlertWithColorfulBg(
    QWidget* context, QString buttonText, QString title, QString des)
{
    auto* panel = new NormalDialogWidget(title, des, buttonText);
    co_return co_await kit::presentOverlay(kit::CustomPop::rootNavigator(context), panel, false, 0);
}

QCoro::Task<std::optional<kit::BiometricsType>> startBiometric(QWidget* context)
{
    const shell::EngineRef engine = shell::EngineRef::of(context);
    if (!engine)
        co_return std::nullopt;
    // A device that cannot answer counts as one without biometrics.
    try {
        const kit::BiometricsType kind = co_await engine.run([] { return kit::BiometricUtil::getBiometric(); });
        if (kind == kit::BiometricsType::NONE || !engine)
            co_return std::nullopt;
        const bool passed = co_await engine.run([] { return kit::BiometricUtil::authBiometricNew(); });
        Log::info(QStringLiteral("res:") + (passed ? QStringLiteral("true") : QStringLiteral("false")));
        if (passed)
            co_return kind;
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("biometric check failed: ") + QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

QCoro::Task<bool> deviceHasBiometric(QWidget* context)
{
    const shell::EngineRef engine = shell::EngineRef::of(context);
    if (!engine)
        co_return false;
    try {
        co_return co_await engine.run([] { return kit::BiometricUtil::getBiometric(); }) != kit::BiometricsType::NONE;
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("biometric check failed: ") + QString::fromUtf8(e.what()));
    }
    co_return false;
}

QWidget* defaultAppBar(QWidget* page, const QString& title, QWidget* titleWidget, QList<QWidget*> actions,
    QWidget* leading, std::function<void()> leadingAction)
{
    kit::AppBarOptions options;
    // Some catalogue titles come padded with blanks, which would only take room from the text.
    options.title = title.isEmpty() ? QString() : i18nIn(page, title).trimmed();
    options.titleChild = titleWidget;
    options.actions = std::move(actions);
    options.backgroundColor = Qt::transparent;
    options.leading = leading;
    options.leadingAction = std::move(leadingAction);
    return kit::BaseUIUtils::makeAppbar(page, options);
}
