// QuillServerCW: the application server. Options: --data DIR, --port N (211), --listen ADDR
// (127.0.0.1).
#include "platform/TransportLocalServer.h"
#include "server/transport/QuillServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <csignal>

namespace {

void QuitOnSignal(int)
{
    QCoreApplication::quit();
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(kLocalServerProgram);

    QCommandLineParser parser;
    parser.setApplicationDescription("QuillServerCW, the application server of QuillCW");
    parser.addHelpOption();
    const QCommandLineOption dataOption("data", "Data folder of the account sets.", "DIR");
    const QCommandLineOption portOption("port", "TCP port (default 211).", "N", "211");
    const QCommandLineOption listenOption("listen", "Address to listen on (default 127.0.0.1).",
                                          "ADDR", "127.0.0.1");
    parser.addOptions({dataOption, portOption, listenOption});
    parser.process(app);

    TServerSettings settings;
    settings.DataDir = parser.isSet(dataOption)
                           ? parser.value(dataOption)
                           : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    bool portOk = false;
    settings.Port = parser.value(portOption).toInt(&portOk);
    if (!portOk || settings.Port <= 0 || settings.Port > 65535) {
        fprintf(stderr, "QuillServerCW: invalid port %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }
    settings.ListenAddress = parser.value(listenOption);
    settings.AdminPassword = qEnvironmentVariable("QUILL_ADMIN_PASSWORD", "");

    const TLocalServerLock lock(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    if (!lock.Acquired()) {
        fprintf(stderr, "QuillServerCW: another instance is running\n");
        return 1;
    }
    TQuillServer server(settings);
    try {
        server.Start();
    } catch (const std::exception& e) {
        fprintf(stderr, "QuillServerCW: %s\n", e.what());
        return 1;
    }
    std::signal(SIGINT, QuitOnSignal);
    std::signal(SIGTERM, QuitOnSignal);
    const int code = app.exec();
    server.Stop();
    return code;
}
