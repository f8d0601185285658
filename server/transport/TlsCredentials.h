#pragma once
// The certificate and key the server speaks TLS with: the files the command line names, or a
// self-signed pair the server makes in its data folder on its first start and keeps using.

#include <QDateTime>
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

// What a self-signed certificate says of itself.
struct TCertificateTerms {
    QString CommonName;  // empty: "QuillServerCW" and this computer's name
    QDateTime ValidFrom;  // invalid: a day ago, so that a client whose clock lags accepts it
    QDateTime ValidUntil;  // invalid: ten years on
};

// Makes an EC P-256 key and a self-signed certificate for it and stores both, the key readable by
// its owner only. Throws std::runtime_error when they cannot be made or written.
void MakeSelfSignedPair(const QString& certificatePath, const QString& keyPath,
                        const TCertificateTerms& terms = {});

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
