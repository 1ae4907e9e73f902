// A test program cut short: it starts a node fixture ("anvil" or "solana"),
// prints the node's process id and kills itself, so that nothing of its own
// can stop the node.
#include "AnvilNode.h"
#include "SolanaNode.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    evmnode::AnvilNode anvil;
    solananode::SolanaNode solana;
    const bool isAnvil = argc > 1 && std::strcmp(argv[1], "anvil") == 0;
    const bool started = isAnvil ? anvil.start() : solana.start();
    if (!started) {
        std::fprintf(stderr, "%s\n", qPrintable(isAnvil ? anvil.error() : solana.error()));
        return 1;
    }
    std::printf("%lld\n", static_cast<long long>(isAnvil ? anvil.processId() : solana.processId()));
    std::fflush(stdout);
    std::raise(SIGKILL);
    return 0;
}
