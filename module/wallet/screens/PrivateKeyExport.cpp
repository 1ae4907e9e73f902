#include "PrivateKeyExport.h"

#include "biometrics/BiometricUtil.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/Palette.h"
#include "kit/SubmitButton.h"
#include "kit/ThemeColorData.h"
#include "media/QrCode.h"
#include "os/ClockWait.h"
#include "shell/Navigator.h"
#include "shell/ShellContext.h"
#include "wallet/context/manager/AccountManagerHandler.h"
#include "wallet/formatters/InputFormat.h"
#include "wallet/screens/PrivateKeyText.h"
#include "wallet/screenutils/ScreenshotListener.h"
#include "wallet/service/ChainService.h"
#include "wallet/utils/BiometricConfigService.h"
#include "wallet/utils/WalletI18n.h"
#include "wallet/widgets/Input.h"
#include "wallet/widgets/PasswordSheetInput.h"
#include "wallet/widgets/ScreenParts.h"
#include "wallet/widgets/WalletDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

QWidget* keyContent(
    const QString& walletName, const QString& chainName, const QString& keyText, QPointer<QWidget> context)
{
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 10, 20, 20);
    column->setSpacing(10);
    column->addWidget(screenparts::label(
        walletName, 17, theme.mainText(), content, QStringLiteral("privateKey.wallet"), 500, Qt::AlignCenter));
    auto* qr = new QLabel(content);
    qr->setObjectName(QStringLiteral("privateKey.qr"));
    qr->setPixmap(QPixmap::fromImage(media::makeQrImage(keyText, 173)));
    qr->setFixedSize(173, 173);
    qr->setScaledContents(true);
    column->addWidget(qr, 0, Qt::AlignHCenter);
    column->addWidget(screenparts::label(i18n(QStringLiteral("网络")), 13, theme.secondaryText(), content));
    column->addWidget(screenparts::label(chainName, 14, theme.mainText(), content, QStringLiteral("privateKey.chain")));
    // A key has no blanks: it wraps anywhere, read-only, and is not offered for selection.
    auto* key = new QPlainTextEdit(content);
    key->setObjectName(QStringLiteral("privateKey.text"));
    key->setReadOnly(true);
    key->setTextInteractionFlags(Qt::NoTextInteraction);
    key->setWordWrapMode(QTextOption::WrapAnywhere);
    key->setPlainText(keyText);
    key->setFixedHeight(64);
    key->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; border: none; border-radius: 6px; padding: "
                                      "6px; color: %2; font-size: 13px; }")
            .arg(theme.inputFill().name(), theme.mainText().name()));
    column->addWidget(key);
    column->addWidget(screenparts::primaryButton(
        i18n(QStringLiteral("复制")),
        [context, keyText] {
            if (context) [[maybe_unused]]
                QCoro::Task<QVariant> t = showCopyAlert(context, keyText);
        },
        content, QStringLiteral("privateKey.copy")));
    // Each screenshot while the key shows warns about the private key.
    ScreenshotListener::useScreenshotCallback(content)->addListener([context] {
        if (context) [[maybe_unused]]
            QCoro::Task<void> t = showScreenShotWarningDialog(context, true);
    });
    return content;
}

// The three lines as the catalogue holds them: one text, the brand filled in
// by the lookup. Its source marks the line breaks as "\\n".
QString warningLines()
{
    QString lines
        = i18n(QStringLiteral("禁止截屏，并注意周围是否有摄像头\\n请在纸质文本上正确抄写，抄完后隔离网络保存，不要在联"
                              "网环境下分享和储存，比如邮件、相册、社交应用等。"
                              "禁止以任何形式或方法将助记词透露或公开\\n用户应当保管好抄写私钥的纸质文本，__brand_"
                              "short__钱包不承担因用户遗失、损毁或其他方式导致对纸质文本失去控制造成的资产损失。"));
    return lines.replace(QLatin1String("\\n"), QLatin1String("\n"));
}

// White with 8-point corners.
class TipPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette::white);
        painter.drawRoundedRect(rect(), 8, 8);
    }
};

} // namespace

QCoro::Task<QVariant> PrivateKeyExport::showPrivateTipDialog(QWidget* context)
{
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    shell::Navigator* navigator = kit::CustomPop::rootNavigator(context);
    const int screenWidth = navigator ? navigator->width() : 390;
    auto* panel = new TipPanel;
    panel->setObjectName(QStringLiteral("privateTip"));
    panel->setFixedWidth(std::max(200, screenWidth - 2 * 25));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(20, 24, 20, 24);
    column->setSpacing(12);
    QLabel* title = screenparts::label(i18n(QStringLiteral("显示私钥")), 17, theme.mainText(), panel,
        QStringLiteral("privateTip.title"), 600, Qt::AlignCenter);
    column->addWidget(title);
    QLabel* message = screenparts::label(i18n(QStringLiteral("获得私钥等于掌控了资产所有权\n用户须注意以下事项：")), 14,
        theme.mainText(), panel, QStringLiteral("privateTip.message"), 700);
    message->setWordWrap(true);
    column->addWidget(message);
    QColor faint = theme.mainText();
    faint.setAlphaF(0.5);
    QLabel* lines = screenparts::label(warningLines(), 14, faint, panel, QStringLiteral("privateTip.lines"));
    lines->setWordWrap(true);
    column->addWidget(lines);
    // The overlay sizes the panel from its hint: wrapped texts claim their full height.
    const int textWidth = panel->width() - 40;
    for (QLabel* wrapped : { message, lines }) {
        wrapped->ensurePolished();
        wrapped->setMinimumHeight(wrapped->heightForWidth(textWidth) + 4);
    }
    column->addSpacing(8);
    QPointer<QWidget> self(panel);
    kit::SubmitButton* ok = screenparts::primaryButton(
        i18n(QStringLiteral("我知道了")),
        [self] {
            if (self)
                kit::CustomPop::pop(self, true);
        },
        panel, QStringLiteral("privateTip.ok"));
    ok->setFixedHeight(40);
    column->addWidget(ok);
    co_return co_await kit::presentOverlay(navigator, panel, false, 0);
}

QCoro::Task<void> PrivateKeyExport::run(QPointer<QWidget> context, AccountManagerHandler* handler,
    std::shared_ptr<ChainBean> pageChain, ChainService* chains, WalletScreenPorts ports)
{
    if (!context || !handler || !handler->state().accountBean)
        co_return;
    // The screen may be built again while the picker, a sheet or a dialog is
    // open (its state changed), which replaces the widget the export began on;
    // so the export holds on to the route it lies in (the screen's page, which
    // holds the handler) and ends only when that page has gone.
    if (QWidget* route = kit::CustomPop::routeOf(context))
        context = route;
    const shell::EngineRef engine = shell::EngineRef::of(context);
    const AccountBean account = *handler->state().accountBean;
    std::shared_ptr<AddressBean> current;
    for (const std::shared_ptr<AddressBean>& address : *account.addresses) {
        if (!current && pageChain && address->cId == pageChain->cId)
            current = address;
    }
    // The choices are the wallet's address rows as stored.
    QList<qint64> ids;
    if (ports.walletChainIds) {
        ids = co_await engine.run([&] { return ports.walletChainIds(account.accountId); });
    }
    if (!context)
        co_return;
    ids = PrivateKeyText::sortedChainIds(ids, [chains](qint64 cId) { return chains->chainOf(cId); });
    RouteArguments pickerArguments = RouteArguments::list({ ids, current ? current->cId : qint64(-1) });
    const QString pickerRoute = QStringLiteral("/select_chain");
    const QVariant picked = co_await ports.openRoute(pickerRoute, std::move(pickerArguments));
    if (!context || !picked.canConvert<qint64>())
        co_return;
    const qint64 cId = picked.value<qint64>();

    // The owner: the password, unless biometric confirmation is on and the phone has one.
    const bool biometricOn = co_await engine.run([] { return BiometricConfigService::isBiometricEnabled(); });
    const kit::BiometricsType kind = co_await engine.run([] { return kit::BiometricUtil::getBiometric(); });
    if (!context)
        co_return;
    bool owner = false;
    const QString sheetTitle = i18n(QStringLiteral("显示私钥"));
    if (!biometricOn || kind == kit::BiometricsType::NONE)
        owner = !(co_await askPassword(
                      context, sheetTitle, QStringLiteral("privateKey.password"),
                      [handler](QString password) { return handler->checkPwd(std::move(password)); },
                      i18n(QStringLiteral("提示：请妥善保存您的私钥，不要透露给任何人")), true))
                     .isEmpty();
    else
        owner = (co_await startBiometric(context)).has_value();
    if (!owner || !context)
        co_return;

    co_await ClockWait { kWarningDelayMs };
    if (!context)
        co_return;
    co_await showPrivateTipDialog(context);
    if (!context)
        co_return;

    const std::shared_ptr<ChainBean> chain = chains->chainOf(cId);
    std::shared_ptr<AddressBean> address;
    for (const std::shared_ptr<AddressBean>& a : *account.addresses) {
        if (a->cId == cId) {
            address = a;
            break;
        }
    }
    if (!chain || !address)
        co_return; // nothing of the key shows
    const PrivateKey key = co_await engine.run([&] { return ports.privateKeyOf(address->aaId); });
    QByteArray bytes = key.data();
    const std::optional<QString> text = PrivateKeyText::of(bytes, chain->chainId, address->address);
    bytes.fill('\0');
    if (!text || !context)
        co_return;
    QWidget* sheet = keyContent(account.accountName, chain->chainName, *text, context);
    co_await showBottomDialog(context, sheet, sheetTitle);
}
