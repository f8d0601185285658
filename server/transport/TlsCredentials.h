#pragma once
// The certificate and key the server speaks TLS with: the files the command line names, or a
// self-signed pair the server makes in its data folder on its first start and keeps using.

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>

struct TTlsCredentials {
    QList<QSslCertificate> Chain;  // the server's certificate first
    QSslKey Key;
    QString CertificateFile;
    bool Generated = false;  // made just now
};

// Where the made certificate and its key lie in a data folder.
QString GeneratedCertificatePath(const QString& dataDir);
QString GeneratedKeyPath(const QString& dataDir);

// Loads certificateFile and keyFile when given (both or neither), else the pair in the data
// folder, made first when the certificate is not there yet (the key readable by its owner only).
// Throws std::runtime_error saying what is wrong with the files.
TTlsCredentials LoadTlsCredentials(const QString& certificateFile, const QString& keyFile,
                                   const QString& dataDir);

// TLS 1.2 or later with the credentials; clients present no certificate.
QSslConfiguration ServerTlsConfiguration(const TTlsCredentials& credentials);
