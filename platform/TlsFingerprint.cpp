/*
 * Formats a certificate's SHA-256 digest as 32 colon-joined pairs, 95 characters.
 */
#include "platform/TlsFingerprint.h"

#include <QSslCertificate>

QString CertificateFingerprint(const QSslCertificate& certificate)
{
    return QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}
