// tolvana-fake-evmnode: the local EVM node (anvil) for scripts/run, with the
// test token, the bridge's deposit contract and the batch reader in place and
// the given accounts funded, served on the port asked for. Prints the node's
// URL, the token's and the bridge contract's addresses and the bridge's
// treasury (an unlocked node account holding tokens to pay orders out with)
// once it serves; stops the node when it ends. As a chain does, the node makes
// a block every second, empty or not, besides one for each transaction at
// once: a transfer's confirmations come without anyone sending more.
// With --state DIR the chain is kept there from one run to the next: blocks,
// receipts and balances as the node left them, the contracts at the addresses
// they had; the set-up and the fundings are made only on a chain begun anew.
#include "AnvilNode.h"
#include "world/FakeProgram.h"
#include "world/NodeFront.h"
#include "world/ProcessTies.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <stdexcept>

namespace {

constexpr int kBlockSeconds = 1;
// How often a kept chain is written out besides at the end, so that a world
// that was killed loses at most this much.
constexpr int kStateSeconds = 10;

// The addresses the set-up gave, kept beside the chain's state.
QJsonObject readSetUp(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject setUp = QJsonDocument::fromJson(in.readAll()).object();
    for (const char* key : { "token", "bridge", "treasury" })
        if (!setUp.value(QLatin1String(key)).toString().startsWith(QLatin1String("0x")))
            return {};
    return setUp;
}

bool writeSetUp(const QString& file, const QJsonObject& setUp)
{
    QSaveFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(QJsonDocument(setUp).toJson()) >= 0 && out.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    world::FakeProgram program(QStringLiteral("The local EVM node for scripts/run"), true, QStringLiteral("wei"));
    const QCommandLineOption stateOption(QStringLiteral("state"),
        QStringLiteral("Folder the chain is kept in between runs (none: the chain begins anew)."),
        QStringLiteral("dir"));
    program.parser().addOption(stateOption);
    if (!program.parse(app))
        return 2;
    world::quitOnTerminationSignals();

    const QString stateDir = program.parser().value(stateOption);
    if (!stateDir.isEmpty() && !QDir().mkpath(stateDir))
        return world::FakeProgram::fail(QStringLiteral("cannot make %1").arg(stateDir));
    const QString stateFile = stateDir.isEmpty() ? QString() : QDir(stateDir).filePath(QStringLiteral("chain.json"));
    const QString setUpFile = stateDir.isEmpty() ? QString() : QDir(stateDir).filePath(QStringLiteral("setup.json"));
    // A chain goes on only with the addresses its set-up gave; without them
    // (a first run, or one killed before it wrote its chain) it begins anew.
    QJsonObject kept = stateDir.isEmpty() ? QJsonObject() : readSetUp(setUpFile);
    if (!stateDir.isEmpty() && (kept.isEmpty() || !QFile::exists(stateFile))) {
        kept = {};
        QFile::remove(stateFile);
        QFile::remove(setUpFile);
    }
    QStringList nodeArgs { QStringLiteral("--block-time"), QString::number(kBlockSeconds),
        QStringLiteral("--mixed-mining") };
    if (!stateFile.isEmpty())
        nodeArgs << QStringLiteral("--state") << stateFile << QStringLiteral("--state-interval")
                 << QString::number(kStateSeconds);

    evmnode::AnvilNode node;
    if (!node.start(nodeArgs)) {
        if (!kept.isEmpty())
            return world::FakeProgram::fail(node.error()
                + QStringLiteral("\nthe kept chain in %1 could not be loaded; remove that folder to begin anew")
                    .arg(stateDir));
        return world::FakeProgram::fail(node.error());
    }
    QString token = kept.value(QLatin1String("token")).toString();
    QString bridge = kept.value(QLatin1String("bridge")).toString();
    QString treasury = kept.value(QLatin1String("treasury")).toString();
    // A kept chain holds its contracts and its accounts' money already.
    if (kept.isEmpty())
        try {
            node.installBatchReader();
            // The whole supply (a million, 6 decimals) with the node's first account.
            token = node.deployToken(node.accounts().value(0), QStringLiteral("Tether USD"), QStringLiteral("USDT"), 6,
                QStringLiteral("e8d4a51000"));
            bridge = node.deployBridge(node.accounts().value(0), token);
            // A tenth of the supply pays the bridge's orders out.
            treasury = node.accounts().value(3);
            node.sendFrom(node.accounts().value(0), token, {},
                QStringLiteral("0xa9059cbb") + evmnode::abiAddress(treasury)
                    + evmnode::abiWord(QStringLiteral("174876e800")));
            for (const world::Funding& f : program.fundings())
                node.rpc(QStringLiteral("anvil_setBalance"), { f.address, world::hexQuantity(f.amount) });
            if (!setUpFile.isEmpty()
                && !writeSetUp(setUpFile,
                    { { QStringLiteral("token"), token }, { QStringLiteral("bridge"), bridge },
                        { QStringLiteral("treasury"), treasury } }))
                return world::FakeProgram::fail(QStringLiteral("cannot write %1").arg(setUpFile));
        } catch (const std::exception& e) {
            return world::FakeProgram::fail(
                QStringLiteral("the node refused the set-up: ") + QString::fromUtf8(e.what()));
        }
    world::NodeFront front(node.url());
    if (!front.listen(program.port()))
        return program.cannotListen();
    world::FakeProgram::announce(QStringLiteral("EVM node at %1\ntoken USDT at %2\nbridge at %3\ntreasury at %4")
            .arg(front.url(), token, bridge, treasury));
    return app.exec();
}
