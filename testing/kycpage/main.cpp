// tolvana-fake-kycpage: the finance web app's verification and start pages on
// loopback, for scripts/run. Prints the web app host once it listens.
#include "FakeKycPage.h"
#include "world/FakeProgram.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    world::FakeProgram program(QStringLiteral("Loopback stand-in of the finance web app's identity check pages"), true);
    if (!program.parse(app))
        return 2;
    fakehttp::HttpServer server;
    fakekyc::FakeKycPage pages(server);
    if (!server.listen(program.port()))
        return program.cannotListen();
    world::FakeProgram::announce(QStringLiteral("web app at ") + pages.baseUrl());
    return app.exec();
}
