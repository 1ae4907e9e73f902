// tolvana-fake-kycpage: the finance web app's verification and start pages on
// loopback, for scripts/run. Prints the web app host once it listens.
#include "FakeKycPage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Loopback stand-in of the finance web app's identity check pages");
    parser.addHelpOption();
    QCommandLineOption portOption("port", "Port to listen on (0: any free port).", "port", "0");
    parser.addOption(portOption);
    parser.process(app);

    fakehttp::HttpServer server;
    fakekyc::FakeKycPage pages(server);
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535 || !server.listen(quint16(port))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(portOption)));
        return 1;
    }
    std::printf("web app at %s\n", qPrintable(pages.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
