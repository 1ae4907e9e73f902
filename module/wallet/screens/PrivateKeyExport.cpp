#include "PrivateKeyExport.h"

#include "kit/BiometricUtil.h"
#include "kit/CustomPop.h"
#include "kit/SubmitButton.h"
#include "kit/ThemeColorData.h"
#include "media/QrCode.h"
#include "os/ClockWait.h"
#include "shell/ShellContext.h"
#include "wallet/context/manager/AccountManagerHandler.h"
#include "wallet/screens/Input.h"
#include "wallet/screens/PasswordSheetInput.h"
#include "wallet/screens/InputFormat.h"
#include "wallet/screens/PrivateKeyText.h"
#include "wallet/screens/ScreenParts.h"
#include "wallet/screens/ScreenshotListener.h"
#include "wallet/screens/WalletDialogs.h"
#include "wallet/service/ChainService.h"
#include "wallet/utils/BiometricConfigService.h"
#include "wallet/utils/WalletI18n.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// The password sheet's content: closes the sheet with true once the handler accepts the password.
QWidget* passwordContent(AccountManagerHandler* handler, const shell::EngineRef& engine)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    Input* input = passwordSheetInput(content, QStringLiteral("privateKey.password"));
    QColor tip = kit::CTheme::defaultTheme().mainText();
    tip.setAlphaF(0.5);
    column->addWidget(screenparts::label(i18n(QStringLiteral("提示：请妥善保存您的私钥，不要透露给任何人")), 13, tip, content));
    column->addSpacing(24);
    kit::SubmitButton* confirm = screenparts::primaryButton(i18n(QStringLiteral("确认")), {}, content, QStringLiteral("privateKey.confirm"));
    column->addWidget(confirm);
    QPointer<QWidget> sheet(content);
    QObject::connect(input->field(), &QLineEdit::textChanged, content, [=](const QString& text) mutable {
        std::function<void()> onTap;
        if (!text.isEmpty())
            onTap = [=] {
                auto check = [](QPointer<QWidget> sheet, AccountManagerHandler* handler, shell::EngineRef engine, QString password) -> QCoro::Task<void> {
                    QCoro::Task<bool> checked = engine.run([&] { return handler->checkPwd(password); });
                    const bool right = co_await std::move(checked);
                    if (right && sheet)
                        kit::CustomPop::pop(sheet, true);
                };
                [[maybe_unused]] QCoro::Task<void> t = check(sheet, handler, engine, input->text());
            };
        confirm = screenparts::swapPrimaryButton(confirm, i18n(QStringLiteral("确认")), std::move(onTap));
    });
    return content;
}

QWidget* keyContent(const QString& walletName, const QString& chainName, const QString& keyText, QPointer<QWidget> context)
{
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 10, 20, 20);
    column->setSpacing(10);
    column->addWidget(screenparts::label(walletName, 17, theme.mainText(), content, QStringLiteral("privateKey.wallet"), 500, Qt::AlignCenter));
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
    key->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; border: none; border-radius: 6px; padding: 6px; color: %2; font-size: 13px; }")
                           .arg(theme.inputFill().name(), theme.mainText().name()));
    column->addWidget(key);
    column->addWidget(screenparts::primaryButton(i18n(QStringLiteral("复制")), [context, keyText] {
        if (context)
            [[maybe_unused]] QCoro::Task<QVariant> t = showCopyAlert(context, keyText);
    }, content, QStringLiteral("privateKey.copy")));
    // Each screenshot while the key shows warns about the private key.
    ScreenshotListener::useScreenshotCallback(content)->addListener([context] {
        if (context)
            [[maybe_unused]] QCoro::Task<void> t = showScreenShotWarningDialog(context, true);
    });
    return content;
}

QString warningText()
{
    return i18n(QStringLiteral("获得私钥等于掌控了资产所有权\n用户须注意以下事项：")) + QLatin1Char('\n')
           + i18n(QStringLiteral("禁止截屏，并注意周围是否有摄像头")) + QLatin1Char('\n')
           + i18n(QStringLiteral(
               "请在纸质文本上正确抄写，抄完后隔离网络保存，不要在联网环境下分享和储存，比如邮件、相册、社交应用等。禁止以任何形式或方法将助记词透露或公开"));
}

} // namespace

QCoro::Task<void> PrivateKeyExport::run(QPointer<QWidget> context, AccountManagerHandler* handler, std::shared_ptr<ChainBean> pageChain,
                                        ChainService* chains, WalletScreenPorts ports)
{
    if (!context || !handler || !handler->state().accountBean)
        co_return;
    const shell::EngineRef engine = shell::EngineRef::of(context);
    const AccountBean account = *handler->state().accountBean;
    std::shared_ptr<AddressBean> current;
    QList<qint64> ids;
    for (const std::shared_ptr<AddressBean>& address : *account.addresses) {
        if (!ids.contains(address->cId))
            ids << address->cId;
        if (!current && pageChain && address->cId == pageChain->cId)
            current = address;
    }
    ids = PrivateKeyText::sortedChainIds(ids, [chains](qint64 cId) { return chains->chainOf(cId); });
    RouteArguments pickerArguments = RouteArguments::list({ids, current ? current->cId : qint64(-1)});
    const QString pickerRoute = QStringLiteral("/select_chain");
    const QVariant picked = co_await ports.openRoute(pickerRoute, std::move(pickerArguments));
    if (!context || !picked.canConvert<qint64>())
        co_return;
    const qint64 cId = picked.value<qint64>();

    // The owner: the password, unless biometric confirmation is on and the phone has one.
    QCoro::Task<bool> enabledTask = engine.run([] { return BiometricConfigService::isBiometricEnabled(); });
    const bool biometricOn = co_await std::move(enabledTask);
    QCoro::Task<kit::BiometricsType> kindTask = engine.run([] { return kit::BiometricUtil::getBiometric(); });
    const kit::BiometricsType kind = co_await std::move(kindTask);
    if (!context)
        co_return;
    bool owner = false;
    const QString sheetTitle = i18n(QStringLiteral("显示私钥"));
    if (!biometricOn || kind == kit::BiometricsType::NONE)
        owner = (co_await showBottomDialog(context, passwordContent(handler, engine), sheetTitle)).toBool();
    else
        owner = (co_await startBiometric(context)).has_value();
    if (!owner || !context)
        co_return;

    co_await ClockWait{kWarningDelayMs};
    if (!context)
        co_return;
    // g++ 12: the texts are made before the await, not inside it.
    const QString ok = i18n(QStringLiteral("我知道了"));
    const QString title = i18n(QStringLiteral("显示私钥"));
    const QString warning = warningText();
    co_await DialogUtil::showAlertWithColorfulBg(context, ok, title, warning);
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
    QCoro::Task<PrivateKey> keyTask = engine.run([&] { return ports.privateKeyOf(address->aaId); });
    const PrivateKey key = co_await std::move(keyTask);
    QByteArray bytes = key.data();
    const std::optional<QString> text = PrivateKeyText::of(bytes, chain->chainId, address->address);
    bytes.fill('\0');
    if (!text || !context)
        co_return;
    QWidget* sheet = keyContent(account.accountName, chain->chainName, *text, context);
    co_await showBottomDialog(context, sheet, sheetTitle);
}
