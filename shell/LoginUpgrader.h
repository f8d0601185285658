#pragma once
// The client's automatic upgrade offered by the server: the information file is fetched from the
// server host's web folder; when it offers a client newer than this one, the package it names
// is downloaded, its detached signature is verified against the public key of the client
// settings (ClientConfig / UpgradePublicKey, Base64 of a libsodium signing key), and only then
// is the program file replaced and the client restarted with the same arguments. Anything that
// fails leaves the installed client untouched; nothing downloaded runs unchecked.
//
// Information file (INI, code page 936), section [Update]:
//   Date=YYYY-MM-DD        build date of the offered client
//   File=<address>         the new program file, absolute or relative to the information file
//   Signature=<Base64>     detached signature of that file's bytes
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QNetworkAccessManager;

// True when signature (raw bytes) is a valid detached signature of data under the public key
// (raw bytes); false for any key or signature of the wrong size.
bool VerifyUpgradeSignature(const QByteArray& data, const QByteArray& signature,
                            const QByteArray& publicKey);

class TAutoUpgrader : public QObject {
    Q_OBJECT
public:
    enum TResult { urNoUpdate, urInstalled, urDownloadFailed, urBadInfo, urNoKey, urBadSignature,
                   urInstallFailed };

    explicit TAutoUpgrader(QObject* owner = nullptr);

    QString InfoFileURL;
    QString VersionDate;      // "YYYY-MM-DD" of the running client
    QStringList RestartParams;
    QString ProgramFile;      // the file replaced (the running program by default)
    int TimeoutMs = 10000;

    // Fetches the information file and, when it offers a newer client, installs it and restarts.
    TResult CheckUpdate();
    // The text of the last failure, empty after success or when there was nothing to do.
    QString LastError() const { return Error; }

    // Restarts the program (tests watch it instead). Returns the previous handler.
    using TRestarter = std::function<void(const QString& program, const QStringList& arguments)>;
    static TRestarter SetRestarter(TRestarter restarter);

private:
    bool Download(const QString& url, QByteArray& data);
    bool Install(const QByteArray& program);
    TResult Fail(TResult result, const QString& text);

    QNetworkAccessManager* Network;
    QString Error;
};
