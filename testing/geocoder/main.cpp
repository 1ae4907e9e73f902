// tolvana-fake-geocoder: the reverse-geocoding endpoint on a loopback port for
// scripts/run, answering one place given on the command line. Prints the URL
// to put in "maps.geocoder.url" once it listens.
#include "geocoder/FakeGeocoder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Loopback fake of the reverse-geocoding endpoint");
    parser.addHelpOption();
    QCommandLineOption portOption("port", "Port to listen on (0: any free port).", "port", "0");
    QCommandLineOption latOption("lat", "Latitude of the known place.", "lat", "39.908823");
    QCommandLineOption lngOption("lng", "Longitude of the known place.", "lng", "116.397470");
    QCommandLineOption nameOption("name", "Name of the known place.", "name", "Tolvana Square");
    parser.addOption(portOption);
    parser.addOption(latOption);
    parser.addOption(lngOption);
    parser.addOption(nameOption);
    parser.process(app);

    fakehttp::HttpServer server;
    if (!server.listen(quint16(parser.value(portOption).toUInt()))) {
        std::fprintf(stderr, "cannot listen\n");
        return 1;
    }
    fakegeo::FakeGeocoder geocoder(server);
    geocoder.addPlace({ parser.value(latOption).toDouble(), parser.value(lngOption).toDouble(),
        QJsonObject { { "name", parser.value(nameOption) } } });
    std::printf("%s\n", qPrintable(geocoder.url()));
    std::fflush(stdout);
    return app.exec();
}
