#include "AnvilNode.h"

#include "LoopbackTools.h"
#include "TestTools.h"
#include "evmnode_bytecode.h"
#include "harness/FixtureProcess.h"
#include "vesk_bridge_bytecode.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <stdexcept>

namespace evmnode {

const char* const AnvilNode::kMnemonic
    = "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about";
const char* const AnvilNode::kBatchReaderAddress = "0xcA11bde05977b3631167028862bE2a173976CA11";

namespace {

const char kAnvilPath[] = "node_modules/@foundry-rs/anvil-linux-amd64/bin/anvil";

QJsonObject bytecode()
{
    static const QJsonObject doc = QJsonDocument::fromJson(QByteArray(kEvmNodeBytecodeJson)).object();
    return doc;
}

// Big-endian hex of a length for string encoding.
QString hexOf(qint64 v)
{
    return QString::number(v, 16);
}

QString abiString(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    QString hex = QString::fromLatin1(bytes.toHex());
    if (hex.size() % 64 != 0)
        hex += QString(64 - hex.size() % 64, QLatin1Char('0'));
    return abiWord(hexOf(bytes.size())) + hex;
}

} // namespace

QString abiWord(const QString& hexNoPrefix)
{
    QString h = hexNoPrefix.toLower();
    if (h.startsWith(QLatin1String("0x")))
        h = h.mid(2);
    return h.rightJustified(64, QLatin1Char('0'));
}

QString abiAddress(const QString& address)
{
    return abiWord(address);
}

AnvilNode::AnvilNode() = default;

AnvilNode::~AnvilNode()
{
    stop();
}

QString AnvilNode::binaryPath()
{
    const QByteArray env = qgetenv("TOLVANA_ANVIL");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    const QString dir = testtools::toolsDirHolding(QLatin1String(kAnvilPath));
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + QLatin1String(kAnvilPath);
}

bool AnvilNode::start(const QStringList& extraArgs)
{
    const QString binary = binaryPath();
    if (!QFileInfo(binary).isExecutable()) {
        error_ = binary.isEmpty() ? testtools::missingTool(QStringLiteral("anvil"), QLatin1String(kAnvilPath))
                                  : QStringLiteral("anvil not found at %1 (run scripts/install-deps)").arg(binary);
        return false;
    }
    process_.setProcessChannelMode(QProcess::MergedChannels);
    testsupport::endWithTestProgram(process_);
    process_.start(binary,
        QStringList { QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
            QStringLiteral("0"), QStringLiteral("--chain-id"), QString::number(kChainId), QStringLiteral("--accounts"),
            QStringLiteral("4"), QStringLiteral("--mnemonic"), QString::fromLatin1(kMnemonic) }
            + extraArgs);
    if (!process_.waitForStarted(10000)) {
        error_ = QStringLiteral("anvil did not start: %1").arg(process_.errorString());
        return false;
    }
    // The node prints "Listening on 127.0.0.1:<port>" once it serves.
    QByteArray output;
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (!process_.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        output += process_.readAll();
        const int at = output.indexOf("Listening on ");
        if (at >= 0) {
            const int end = output.indexOf('\n', at);
            if (end < 0)
                continue;
            const QByteArray hostPort = output.mid(at + 13, end - at - 13).trimmed();
            url_ = QStringLiteral("http://") + QString::fromLatin1(hostPort);
            break;
        }
    }
    if (url_.isEmpty()) {
        error_ = QStringLiteral("anvil did not listen: %1").arg(QString::fromLocal8Bit(output.right(400)));
        stop();
        return false;
    }
    // The node logs every call: its output is read and dropped, so that the pipe never fills.
    QObject::connect(&process_, &QProcess::readyRead, &process_, [this] { process_.readAll(); });
    const QJsonArray accounts = rpc(QStringLiteral("eth_accounts")).toArray();
    for (const QJsonValue& a : accounts)
        accounts_.append(a.toString());
    return true;
}

void AnvilNode::stop()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
}

bool AnvilNode::isRunning() const
{
    return process_.state() == QProcess::Running;
}

QByteArray AnvilNode::post(const QByteArray& body)
{
    // Drops what the node logged meanwhile, without waiting.
    while (process_.waitForReadyRead(0))
        process_.readAll();
    process_.readAll();
    QString why;
    const std::optional<QByteArray> answer = loopback::post(QUrl(url_), body, 10000, &why);
    if (!answer)
        throw std::runtime_error(why.toStdString());
    return *answer;
}

QJsonValue AnvilNode::rpc(const QString& method, const QJsonArray& params)
{
    const QJsonObject request { { QStringLiteral("jsonrpc"), QStringLiteral("2.0") },
        { QStringLiteral("id"), nextId_++ }, { QStringLiteral("method"), method },
        { QStringLiteral("params"), params } };
    const QJsonObject answer
        = QJsonDocument::fromJson(post(QJsonDocument(request).toJson(QJsonDocument::Compact))).object();
    if (answer.contains(QStringLiteral("error")))
        throw std::runtime_error(
            answer.value(QStringLiteral("error")).toObject().value(QStringLiteral("message")).toString().toStdString());
    return answer.value(QStringLiteral("result"));
}

QJsonValue AnvilNode::sendFrom(const QString& from, const QString& to, const QString& valueHex, const QString& dataHex)
{
    QJsonObject tx { { QStringLiteral("from"), from } };
    if (!to.isEmpty())
        tx.insert(QStringLiteral("to"), to);
    if (!valueHex.isEmpty())
        tx.insert(QStringLiteral("value"), valueHex);
    if (!dataHex.isEmpty())
        tx.insert(QStringLiteral("data"), dataHex);
    const QString hash = rpc(QStringLiteral("eth_sendTransaction"), { tx }).toString();
    return waitForReceipt(hash);
}

QJsonValue AnvilNode::waitForReceipt(const QString& hash)
{
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        const QJsonValue receipt = rpc(QStringLiteral("eth_getTransactionReceipt"), { hash });
        if (receipt.isObject())
            return receipt;
    }
    return {};
}

QString AnvilNode::deployToken(
    const QString& owner, const QString& name, const QString& symbol, int decimals, const QString& supplyHex)
{
    // Constructor (string, string, uint8, uint256): two offsets, two words, then the strings.
    const QString nameEnc = abiString(name);
    const QString symbolEnc = abiString(symbol);
    const int head = 4 * 32;
    const QString args = abiWord(hexOf(head)) + abiWord(hexOf(head + nameEnc.size() / 2)) + abiWord(hexOf(decimals))
        + abiWord(supplyHex) + nameEnc + symbolEnc;
    const QString code
        = bytecode().value(QStringLiteral("TestToken")).toObject().value(QStringLiteral("creation")).toString();
    const QJsonObject receipt = sendFrom(owner, {}, {}, code + args).toObject();
    return receipt.value(QStringLiteral("contractAddress")).toString();
}

QString AnvilNode::deployBridge(const QString& owner, const QString& token)
{
    static const QJsonObject bridge = QJsonDocument::fromJson(QByteArray(kVeskBridgeBytecodeJson)).object();
    const QString code
        = bridge.value(QStringLiteral("VeskBridge")).toObject().value(QStringLiteral("creation")).toString();
    const QJsonObject receipt = sendFrom(owner, {}, {}, code + abiAddress(token)).toObject();
    return receipt.value(QStringLiteral("contractAddress")).toString();
}

void AnvilNode::installBatchReader()
{
    const QString code
        = bytecode().value(QStringLiteral("BatchReader")).toObject().value(QStringLiteral("runtime")).toString();
    rpc(QStringLiteral("anvil_setCode"), { QString::fromLatin1(kBatchReaderAddress), code });
}

void AnvilNode::removeBatchReader()
{
    rpc(QStringLiteral("anvil_setCode"), { QString::fromLatin1(kBatchReaderAddress), QStringLiteral("0x") });
}

} // namespace evmnode
