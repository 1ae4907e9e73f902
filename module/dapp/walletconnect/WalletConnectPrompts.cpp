#include "WalletConnectPrompts.h"

#include "dapp/dialogs/DappDialog.h"
#include "shell/AppStrings.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/service/signer/EoaSigner.h"
#include "wallet/service/signer/TypedDataHash.h"
#include "wallet/widgets/WalletDialogs.h"

#include <QCoroTask>

QString WalletConnectPrompts::breakable(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); i += 21)
        out += (i ? QStringLiteral("\u200B") : QString()) + text.mid(i, 21);
    return out;
}

QCoro::Task<bool> WalletConnectPrompts::confirmSession(QWidget* context, QVariantMap peerMeta, QString walletAddress)
{
    const QString name = peerMeta.value(QStringLiteral("name")).toString();
    const QString url = peerMeta.value(QStringLiteral("url")).toString();
    const shell::EngineRef engine = shell::EngineRef::of(context);
    // text-check: allow (the wallet catalogue's source key)
    QString body
        = i18nFilled(context, QStringLiteral("链接应用名称:@\n连接钱包:@"), { name, breakable(walletAddress) });
    body
        += QLatin1Char('\n') + engine.run([] { return shell::S().text(QStringLiteral("walletConnect.origin")); }) + url;
    const QVariant answer = co_await DialogUtil::showAlertWith2Button(context,
        // text-check: allow (the wallet catalogue's source keys)
        i18nIn(context, QStringLiteral("确定")), i18nIn(context, QStringLiteral("拒绝")), body,
        // text-check: allow (the wallet catalogue's source key)
        i18nIn(context, QStringLiteral("温馨提示")));
    co_return answer.typeId() == QMetaType::Bool&& answer.toBool();
}

QCoro::Task<bool> WalletConnectPrompts::confirmSign(
    QWidget* context, QString content, QString origin, QString chainName)
{
    const QVariant answer = co_await DappDialog::showSign(context, content, DappRequester { origin, chainName });
    co_return answer.typeId() == QMetaType::Bool&& answer.toBool();
}

QCoro::Task<bool> WalletConnectPrompts::confirmSend(
    QWidget* context, QString symbol, BigInt fee, QVariantMap tx, QString origin, QString chainName)
{
    const QVariant answer
        = co_await DappDialog::showSendTran(context, symbol, fee, tx, DappRequester { origin, chainName });
    co_return answer.typeId() == QMetaType::Bool&& answer.toBool();
}

QByteArray WalletConnectPrompts::typedDataDigest(const QString& method, const QString& content)
{
    return method == QLatin1String("eth_signTypedData_v4") ? TypedDataHash::eip712(content)
                                                           : TypedDataHash::legacy(content);
}

QString WalletConnectPrompts::signTypedData(const QString& method, const QString& content, const PrivateKey& key)
{
    return signDigest(typedDataDigest(method, content), key);
}

QString WalletConnectPrompts::signDigest(const QByteArray& digest, const PrivateKey& key)
{
    return EoaSigner::signDigest(digest, key);
}
