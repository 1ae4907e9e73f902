// The loopback WalletConnect relay for scripts/run. Prints its address.
#include "WcRelayFake.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    WcRelayFake relay;
    if (!relay.listen())
        return 1;
    QTextStream(stdout) << "WalletConnect relay at " << relay.url().toString() << Qt::endl;
    return app.exec();
}
