/*
 * Supplies the key and certificate for the server's TLS. LoadTlsCredentials picks the files named
 * by the caller or the pair in the data folder, which MakeSelfSignedPair writes when the
 * certificate is absent. Either way ReadPair parses and checks the files, and
 * ServerTlsConfiguration turns the result into Qt settings. OpenSSL does the making and checking,
 * while Qt objects built from the same bytes are handed out. Failures end in Fail, which throws
 * std::runtime_error with a text for the operator.
 */
#include "server/transport/TlsCredentials.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr int kValidYears = 10;
constexpr int kBackdateDays = 1;

// The deleters tie OpenSSL objects to scopes, so an exception from Fail halfway through still
// frees what was allocated. unique_ptr does not call them for a null pointer.
struct TFreeKey { void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); } };
struct TFreeCertificate { void operator()(X509* certificate) const { X509_free(certificate); } };
struct TFreeBio { void operator()(BIO* bio) const { BIO_free(bio); } };
using TKey = std::unique_ptr<EVP_PKEY, TFreeKey>;
using TCertificate = std::unique_ptr<X509, TFreeCertificate>;
using TBio = std::unique_ptr<BIO, TFreeBio>;

// Being noreturn, it lets callers use a pointer right after the check that would have failed.
[[noreturn]] void Fail(const QString& why)
{
    throw std::runtime_error(why.toStdString());
}

// A key file protected by a passphrase is refused instead of asking for it on the terminal.
int NoPassphrase(char*, int, int, void*)
{
    // A negative length tells OpenSSL that no passphrase is available. Decryption then fails, the
    // PEM reader returns null, and ReadPair reports it.
    return -1;
}

QByteArray ReadWhole(const QString& path, const char* what)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QString("Cannot read the TLS %1 file %2: %3").arg(what, path, file.errorString()));
    return file.readAll();
}

// The BIO reads the array in place and makes no copy, so the bytes must outlive it. ReadPair
// therefore keeps them in named locals declared before the BIO.
TBio MemoryBio(const QByteArray& bytes)
{
    return TBio(BIO_new_mem_buf(bytes.constData(), int(bytes.size())));
}

QByteArray BioBytes(BIO* bio)
{
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // The memory belongs to the BIO, so the bytes are copied out before its owner frees it.
    return QByteArray(data, qsizetype(size));
}

// Writes through a temporary file renamed into place, so that a crash leaves no half file; the
// file is created with the given mode, never wider for a moment.
void WriteFileAtomically(const QString& path, const QByteArray& bytes, mode_t mode)
{
    // The temporary file sits beside its target, because rename replaces a file in one step only
    // within one file system. A leftover from an interrupted run is unlinked first, or O_EXCL
    // would make the open fail.
    const QByteArray temporary = QFile::encodeName(path + ".new");
    ::unlink(temporary.constData());
    const int descriptor = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (descriptor < 0)
        Fail(QString("Cannot write %1: %2").arg(path, QString::fromLocal8Bit(strerror(errno))));
    // A short write counts as a failure. The fsync comes before the rename, so that the final name
    // does not come to point at content that has not reached the disk.
    const bool written = ::write(descriptor, bytes.constData(), size_t(bytes.size())) == bytes.size() &&
                         ::fsync(descriptor) == 0;
    ::close(descriptor);
    // On failure the temporary file is removed and a file already under the final name stays as it
    // was.
    if (!written || ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(temporary.constData());
        Fail(QString("Cannot write %1").arg(path));
    }
}

bool SetTime(ASN1_TIME* field, const QDateTime& when)
{
    return ASN1_TIME_set(field, time_t(when.toSecsSinceEpoch())) != nullptr;
}

TCertificate SelfSignedCertificate(EVP_PKEY* key, const TCertificateTerms& terms)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Each end of the validity falls back on its own. With neither given, a certificate made on 10
    // May 2030 runs from 9 May 2030 to 10 May 2040.
    const QDateTime from = terms.ValidFrom.isValid() ? terms.ValidFrom : now.addDays(-kBackdateDays);
    const QDateTime until = terms.ValidUntil.isValid() ? terms.ValidUntil : now.addYears(kValidYears);
    TCertificate certificate(X509_new());
    unsigned char serial[16];
    if (!certificate || RAND_bytes(serial, sizeof serial) != 1)
        Fail("Cannot make a TLS certificate");
    serial[0] &= 0x7f;  // a serial number is positive
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    // The number is copied into the certificate's own serial field, so it is freed here on success
    // and failure alike; BN_free accepts null.
    const bool serialSet = number && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate.get()));
    BN_free(number);
    const QByteArray commonName =
        (terms.CommonName.isEmpty() ? "QuillServerCW " + QHostInfo::localHostName() : terms.CommonName).toUtf8().left(64);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    // The chain stops at the first step that fails. Version 2 means X.509 v3, as the field counts
    // from zero. Using the subject as issuer makes the certificate self-signed, and signing comes
    // last because the signature covers the fields set before it.
    const bool made =
        serialSet && X509_set_version(certificate.get(), 2) == 1 &&
        SetTime(X509_getm_notBefore(certificate.get()), from) &&
        SetTime(X509_getm_notAfter(certificate.get()), until) &&
        X509_set_pubkey(certificate.get(), key) == 1 &&
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(commonName.constData()),
                                   int(commonName.size()), -1, 0) == 1 &&
        X509_set_issuer_name(certificate.get(), name) == 1 &&
        X509_sign(certificate.get(), key, EVP_sha256()) > 0;
    if (!made)
        Fail("Cannot make a TLS certificate");
    return certificate;
}

QSsl::KeyAlgorithm KeyAlgorithm(EVP_PKEY* key)
{
    switch (EVP_PKEY_get_base_id(key)) {
    case EVP_PKEY_RSA: return QSsl::Rsa;
    case EVP_PKEY_EC: return QSsl::Ec;
    case EVP_PKEY_DSA: return QSsl::Dsa;
    // Opaque marks a kind that ReadPair does not pass to QSslKey; the key then stays null and is
    // refused there.
    default: return QSsl::Opaque;
    }
}

TTlsCredentials ReadPair(const QString& certificatePath, const QString& keyPath)
{
    // Each file is read once, and both OpenSSL and Qt parse those bytes, so a file replaced
    // meanwhile cannot make the check and the result differ.
    const QByteArray certificateBytes = ReadWhole(certificatePath, "certificate");
    const QByteArray keyBytes = ReadWhole(keyPath, "key");
    const TBio certificateBio = MemoryBio(certificateBytes);
    // This takes the first certificate in the file, so the server's own must stand ahead of any
    // intermediates. Chain below receives all of them.
    const TCertificate certificate(PEM_read_bio_X509(certificateBio.get(), nullptr, NoPassphrase, nullptr));
    if (!certificate)
        Fail(QString("%1 holds no PEM certificate").arg(certificatePath));
    const TBio keyBio = MemoryBio(keyBytes);
    const TKey key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, NoPassphrase, nullptr));
    if (!key)
        Fail(QString("%1 holds no PEM private key without a passphrase").arg(keyPath));
    // Without this check a mismatched pair would load and show up only when clients try to
    // connect.
    if (X509_check_private_key(certificate.get(), key.get()) != 1)
        Fail(QString("The key %1 does not belong to the certificate %2").arg(keyPath, certificatePath));

    TTlsCredentials credentials;
    credentials.CertificateFile = certificatePath;
    credentials.Chain = QSslCertificate::fromData(certificateBytes, QSsl::Pem);
    const QSsl::KeyAlgorithm algorithm = KeyAlgorithm(key.get());
    if (algorithm != QSsl::Opaque)
        credentials.Key = QSslKey(keyBytes, algorithm, QSsl::Pem, QSsl::PrivateKey);
    if (credentials.Chain.isEmpty() || credentials.Key.isNull())
        Fail(QString("The TLS key %1 is of a kind the server cannot use (RSA, EC or DSA)").arg(keyPath));
    return credentials;
}

}  // namespace

// The key is stored first, so that a certificate on disk always has its key beside it.
void MakeSelfSignedPair(const QString& certificatePath, const QString& keyPath,
                        const TCertificateTerms& terms)
{
    const TKey key(EVP_EC_gen("P-256"));
    if (!key)
        Fail("Cannot make a TLS key");
    const TCertificate certificate = SelfSignedCertificate(key.get(), terms);
    const TBio keyPem(BIO_new(BIO_s_mem()));
    const TBio certificatePem(BIO_new(BIO_s_mem()));
    if (!keyPem || !certificatePem ||
        PEM_write_bio_PrivateKey(keyPem.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1 ||
        PEM_write_bio_X509(certificatePem.get(), certificate.get()) != 1)
        Fail("Cannot encode the TLS certificate");
    // A crash between the two writes leaves a key without a certificate. The next
    // LoadTlsCredentials then finds no certificate and makes both anew, replacing that key.
    WriteFileAtomically(keyPath, BioBytes(keyPem.get()), 0600);
    WriteFileAtomically(certificatePath, BioBytes(certificatePem.get()), 0644);
}

QString GeneratedCertificatePath(const QString& dataDir)
{
    return QDir(dataDir).filePath("server-certificate.pem");
}

QString GeneratedKeyPath(const QString& dataDir)
{
    return QDir(dataDir).filePath("server-key.pem");
}

TTlsCredentials LoadTlsCredentials(const QString& certificateFile, const QString& keyFile,
                                   const QString& dataDir)
{
    // The comparison is true when exactly one of the two names is empty.
    if (certificateFile.isEmpty() != keyFile.isEmpty())
        Fail("Give both --tls-cert and --tls-key, or neither");
    if (!certificateFile.isEmpty())
        return ReadPair(certificateFile, keyFile);
    const QString certificatePath = GeneratedCertificatePath(dataDir);
    const QString keyPath = GeneratedKeyPath(dataDir);
    // Only the certificate decides. If it exists but its key is gone, ReadPair fails with a
    // message, and the certificate clients may already know is not replaced.
    const bool make = !QFileInfo::exists(certificatePath);
    if (make)
        MakeSelfSignedPair(certificatePath, keyPath);
    // A pair just made is read back from disk too, so it passes the same checks as one supplied by
    // the operator.
    TTlsCredentials credentials = ReadPair(certificatePath, keyPath);
    credentials.Generated = make;
    return credentials;
}

QSslConfiguration ServerTlsConfiguration(const TTlsCredentials& credentials)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    configuration.setLocalCertificateChain(credentials.Chain);
    configuration.setPrivateKey(credentials.Key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}
