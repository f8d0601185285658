#pragma once
// How both ends name a certificate to a person: the SHA-256 of its DER form in upper-case hex
// pairs joined by colons, as the server prints it at start and the login wizard shows it.

#include <QString>

class QSslCertificate;

QString CertificateFingerprint(const QSslCertificate& certificate);
