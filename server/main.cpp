// QuillServerCW: the application server. Options: --data DIR, --port N (211), --listen ADDR
// (127.0.0.1), --tls, --tls-cert FILE, --tls-key FILE, and the limits of kLimits below.
#include "platform/TransportLocalServer.h"
#include "server/transport/QuillServer.h"
#include "server/transport/TlsCredentials.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTimer>
#include <csignal>

namespace {

// A signal handler may only set a flag; the event loop looks at it and quits.
volatile std::sig_atomic_t stopRequested = 0;
// Also the longest an idle event loop takes to notice a stop request.
constexpr int kSignalPollMs = 100;

void RequestStop(int)
{
    stopRequested = 1;
}

// A limit the command line may change, in the unit it is given in.
struct TLimitOption {
    const char* Name;
    const char* What;
    // In the option's own unit: 86400 seconds become 86,400,000 ms, well within an int.
    qint64 Max;  // keeps the millisecond and byte fields from overflowing
    // Get and Set are inverse conversions between the option's unit and the field's. Plain
    // function pointers suffice because the lambdas capture nothing.
    qint64 (*Get)(const TServerSettings&);
    void (*Set)(TServerSettings&, qint64);
};

// Each row yields an option, its help text, its default and its range check, so a new limit needs
// only a new row here. The 4096 MiB bound equals 4,294,967,296 bytes, which fits the 64-bit shift
// but would not fit an int.
const TLimitOption kLimits[] = {
    {"max-sessions", "Sessions served at once", 100000,
     [](const TServerSettings& s) { return qint64(s.MaxSessions); },
     [](TServerSettings& s, qint64 v) { s.MaxSessions = int(v); }},
    {"statement-seconds", "Time limit of one call's client SQL, in seconds", 86400,
     [](const TServerSettings& s) { return qint64(s.StatementTimeLimitMs / 1000); },
     [](TServerSettings& s, qint64 v) { s.StatementTimeLimitMs = int(v * 1000); }},
    {"result-rows", "Rows one result of client SQL may have", 1000000000,
     [](const TServerSettings& s) { return s.MaxResultRows; },
     [](TServerSettings& s, qint64 v) { s.MaxResultRows = v; }},
    {"result-mb", "Size of one result of client SQL as it travels, in MiB", 4096,
     [](const TServerSettings& s) { return s.MaxResultBytes >> 20; },
     [](TServerSettings& s, qint64 v) { s.MaxResultBytes = v << 20; }},
    {"sql-text-kb", "Length of one client SQL text in UTF-8, in KiB", 65536,
     [](const TServerSettings& s) { return qint64(s.MaxSqlTextBytes >> 10); },
     [](TServerSettings& s, qint64 v) { s.MaxSqlTextBytes = qsizetype(v << 10); }},
    {"frame-seconds", "Time in which a request frame must arrive whole, in seconds", 3600,
     [](const TServerSettings& s) { return qint64(s.FrameReadTimeoutMs / 1000); },
     [](TServerSettings& s, qint64 v) { s.FrameReadTimeoutMs = int(v * 1000); }},
    {"login-idle-seconds", "Time a connection may wait without logging in, in seconds", 86400,
     [](const TServerSettings& s) { return qint64(s.IdleBeforeLoginMs / 1000); },
     [](TServerSettings& s, qint64 v) { s.IdleBeforeLoginMs = int(v * 1000); }},
    {"login-delay-ms", "Delay after the first wrong password, doubled with each further one", 60000,
     [](const TServerSettings& s) { return qint64(s.LoginDelayBaseMs); },
     [](TServerSettings& s, qint64 v) { s.LoginDelayBaseMs = int(v); }},
    {"login-delay-max-seconds", "Longest delay after wrong passwords, in seconds", 3600,
     [](const TServerSettings& s) { return qint64(s.LoginDelayMaxMs / 1000); },
     [](TServerSettings& s, qint64 v) { s.LoginDelayMaxMs = int(v * 1000); }},
};

}  // namespace

// Reads and checks the options, takes the instance lock, starts the server and runs the event loop
// until a signal arrives. Exit code 2 means a bad option value found here, 1 a second instance or
// a failed start.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Must come before the default data folder is looked up, since Qt builds that path from the
    // application name.
    QCoreApplication::setApplicationName(kLocalServerProgram);

    QCommandLineParser parser;
    parser.setApplicationDescription("QuillServerCW, the application server of QuillCW");
    parser.addHelpOption();
    const QCommandLineOption dataOption("data", "Data folder of the account sets.", "DIR");
    const QCommandLineOption portOption("port", "TCP port (default 211).", "N", "211");
    const QCommandLineOption listenOption("listen", "Address to listen on (default 127.0.0.1).",
                                          "ADDR", "127.0.0.1");
    const QCommandLineOption tlsOption(
        "tls", "Speak TLS on a loopback address too (any other address always speaks TLS).");
    const QCommandLineOption certificateOption(
        "tls-cert",
        QString("TLS certificate (PEM). Without --tls-cert and --tls-key the server makes a self-signed "
                "certificate on its first start with TLS: %1 (key %2, readable by the server's user "
                "only), and prints its SHA-256 fingerprint at every start.")
            .arg(GeneratedCertificatePath("DIR"), GeneratedKeyPath("DIR")),
        "FILE");
    const QCommandLineOption keyOption("tls-key", "Private key (PEM, no passphrase) of --tls-cert.", "FILE");
    parser.addOptions({dataOption, portOption, listenOption, tlsOption, certificateOption, keyOption});
    TServerSettings settings;
    QList<QCommandLineOption> limitOptions;
    for (const TLimitOption& limit : kLimits) {
        // The default is read from fresh settings and later parsed back like a typed value, even
        // when the option is absent. It therefore has to be a whole, nonzero number of its unit: a
        // field of 500 ms would read as 0 seconds and be refused.
        const QString defaultValue = QString::number(limit.Get(settings));
        limitOptions.append(QCommandLineOption(limit.Name, QString("%1 (default %2).").arg(limit.What, defaultValue),
                                               "N", defaultValue));
        parser.addOption(limitOptions.last());
    }
    // Prints the help or an error and exits by itself for --help or an unknown option.
    parser.process(app);

    // limitOptions was filled in the order of kLimits, so one index serves both.
    for (qsizetype i = 0; i < limitOptions.size(); ++i) {
        bool ok = false;
        const qint64 value = parser.value(limitOptions[i]).toLongLong(&ok);
        // Zero is refused along with negative, unreadable and too large values, so no limit can be
        // switched off by setting it to 0.
        if (!ok || value <= 0 || value > kLimits[i].Max) {
            fprintf(stderr, "QuillServerCW: invalid --%s %s\n", kLimits[i].Name,
                    qPrintable(parser.value(limitOptions[i])));
            return 2;
        }
        kLimits[i].Set(settings, value);
    }
    settings.DataDir = parser.isSet(dataOption)
                           ? parser.value(dataOption)
                           : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    bool portOk = false;
    settings.Port = parser.value(portOption).toInt(&portOk);
    // Port 0, which normally asks the system to pick a free port, is refused as well.
    if (!portOk || settings.Port <= 0 || settings.Port > 65535) {
        fprintf(stderr, "QuillServerCW: invalid port %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }
    settings.ListenAddress = parser.value(listenOption);
    // QHostAddress parses literal addresses and looks nothing up, so a host name such as
    // "localhost" is refused here.
    if (QHostAddress(settings.ListenAddress).isNull()) {
        fprintf(stderr, "QuillServerCW: invalid listen address %s\n", qPrintable(settings.ListenAddress));
        return 2;
    }
    settings.Tls = parser.isSet(tlsOption);
    settings.TlsCertificateFile = parser.value(certificateOption);
    settings.TlsKeyFile = parser.value(keyOption);
    // Taken from the environment instead of options, so the passwords do not appear on the
    // process's command line.
    settings.AdminPassword = qEnvironmentVariable("QUILL_ADMIN_PASSWORD", "");
    settings.DemoPassword = qEnvironmentVariable("QUILL_DEMO_PASSWORD", "");
    settings.ServerAdminName = qEnvironmentVariable("QUILL_SERVER_ADMIN", "sa");
    settings.ServerAdminPassword = qEnvironmentVariable("QUILL_SERVER_ADMIN_PASSWORD", "");

    // The lock is named after the executable file, so a copy under another file name takes a
    // different lock. It is declared before the server and so is released only after the server
    // has been destroyed.
    const TLocalServerLock lock(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    if (!lock.Acquired()) {
        fprintf(stderr, "QuillServerCW: another instance is running\n");
        return 1;
    }
    TQuillServer server(settings);
    try {
        // Start reports failure by exception; catching it here turns it into a message and an exit
        // code.
        server.Start();
    } catch (const std::exception& e) {
        fprintf(stderr, "QuillServerCW: %s\n", e.what());
        return 1;
    }
    // Installed after Start, so an interrupt during startup still has its default effect and ends
    // the process.
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    QTimer signalWatch;
    // Polling also catches a signal that arrives before exec: the flag stays set and the first
    // tick sees it, whereas a quit called before the loop runs would be lost.
    QObject::connect(&signalWatch, &QTimer::timeout, &app, [] {
        if (stopRequested)
            QCoreApplication::quit();
    });
    signalWatch.start(kSignalPollMs);
    const int code = app.exec();
    // Runs after the event loop has ended but while the application object still exists, which Qt
    // objects need for an orderly shutdown.
    server.Stop();
    return code;
}
