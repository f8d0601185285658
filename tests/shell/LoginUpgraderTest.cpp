// The client upgrade installs only a package whose signature verifies against the public key of
// the client settings; every failure leaves the installed program as it was.
#include "shell/ClientSettings.h"
#include "shell/Identity.h"
#include "shell/LoginUpgrader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <sodium.h>

namespace {

class LoginUpgraderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // sodium_init returns 1 when the library is already initialised, so a result of 0 or more
        // counts as success. It has to come before the key pair is made.
        ASSERT_GE(sodium_init(), 0);
        Program = Dir.path() + "/QuillCW";
        Write(Program, "old program");
        // From here the program counts as the file in the temporary directory, so an install
        // overwrites that file and not the running test. InitIdentity follows the change of name
        // here and again in TearDown.
        SetExeFileName(Program);
        InitIdentity();
        crypto_sign_keypair(PublicKey, SecretKey);
        // The settings hold the key as Base64 text: 32 raw bytes become 44 characters.
        WriteClientIni("UpgradePublicKey", QString::fromLatin1(Key().toBase64()), "ClientConfig");
        // The recorder takes the place of a real program start. It captures this, so TearDown must
        // put the previous restarter back before the fixture is destroyed.
        Previous = TAutoUpgrader::SetRestarter([this](const QString& program, const QStringList& args) {
            Restarted << program << args;
        });
    }
    void TearDown() override
    {
        TAutoUpgrader::SetRestarter(Previous);
        SetExeFileName(QString());
        InitIdentity();
    }

    QByteArray Key() const { return QByteArray(reinterpret_cast<const char*>(PublicKey), crypto_sign_PUBLICKEYBYTES); }
    QByteArray Sign(const QByteArray& data) const
    {
        QByteArray signature(crypto_sign_BYTES, '\0');
        // The length output may be null because a detached signature has the fixed size
        // crypto_sign_BYTES, for which the buffer is already allocated.
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(data.constData()), quint64(data.size()),
                             SecretKey);
        return signature;
    }
    static void Write(const QString& path, const QByteArray& data)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened reads as empty, so a program lost in an upgrade fails the
        // comparison with its old text.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Publishes a package with the given signature and runs the upgrader against it.
    TAutoUpgrader::TResult Offer(const QByteArray& package, const QByteArray& signature,
                                 const QString& date = "2030-01-01")
    {
        Write(Dir.path() + "/QuillCW.new", package);
        // The info file names the package without a path; the package lies beside it in the same
        // directory. An empty signature still leaves the line Signature= in place.
        Write(Dir.path() + "/UpdateCW.inf", "[Update]\nDate=" + date.toLatin1() + "\nFile=QuillCW.new\nSignature=" +
                                                signature.toBase64() + "\n");
        TAutoUpgrader upgrader;
        upgrader.InfoFileURL = QUrl::fromLocalFile(Dir.path() + "/UpdateCW.inf").toString();
        // The installed version's date is the yardstick: the default offer of 2030-01-01 is newer,
        // while 2026-11-30 is one day older and counts as no update.
        upgrader.VersionDate = "2026-12-01";
        upgrader.RestartParams = {"QuillCW", "-d"};
        return upgrader.CheckUpdate();
    }

    QTemporaryDir Dir;
    QString Program;
    unsigned char PublicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char SecretKey[crypto_sign_SECRETKEYBYTES];
    QStringList Restarted;
    TAutoUpgrader::TRestarter Previous;
};

TEST_F(LoginUpgraderTest, SignedNewerPackageIsInstalledAndRestartedWithTheSameArguments)
{
    const QByteArray package = "new program";
    EXPECT_EQ(Offer(package, Sign(package)), TAutoUpgrader::urInstalled);
    EXPECT_EQ(Read(Program), package);
    // The list is flat, with the program first and its arguments after it, so an exact match also
    // proves a single restart.
    EXPECT_EQ(Restarted, QStringList({Program, "QuillCW", "-d"}));
}

TEST_F(LoginUpgraderTest, EveryFailureLeavesTheProgramUntouched)
{
    const QByteArray package = "new program";
    QByteArray tampered = package;
    // One byte differs, n against N, while the signature offered with it is that of the untouched
    // package.
    tampered[0] = 'N';
    struct Case {
        const char* name;
        std::function<TAutoUpgrader::TResult()> run;
        TAutoUpgrader::TResult expected;
    };
    // The lambdas run in the loop below, in list order. The case without a key must stay last,
    // because it empties the key in the settings and nothing writes it back within this test.
    const QList<Case> cases{
        {"tampered package", [&] { return Offer(tampered, Sign(package)); }, TAutoUpgrader::urBadSignature},
        {"no signature", [&] { return Offer(package, QByteArray()); }, TAutoUpgrader::urBadSignature},
        {"not newer", [&] { return Offer(package, Sign(package), "2026-11-30"); }, TAutoUpgrader::urNoUpdate},
        {"no key", [&] {
             WriteClientIni("UpgradePublicKey", "", "ClientConfig");
             return Offer(package, Sign(package));
         }, TAutoUpgrader::urNoKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.run(), c.expected);
        EXPECT_EQ(Read(Program), "old program");
        EXPECT_TRUE(Restarted.isEmpty());
    }
    // The key is still empty here, so the expected result also shows that an info file that can't
    // be fetched is reported ahead of a missing key.
    TAutoUpgrader missing;
    missing.InfoFileURL = QUrl::fromLocalFile(Dir.path() + "/none.inf").toString();
    EXPECT_EQ(missing.CheckUpdate(), TAutoUpgrader::urDownloadFailed);
}

TEST(UpgradeSignature, KeysAndSignaturesOfTheWrongSizeNeverVerify)
{
    // Each call is one byte short in one argument and right in the other: first a key of 31 bytes
    // instead of 32, then a signature of 63 instead of 64.
    EXPECT_FALSE(VerifyUpgradeSignature("data", QByteArray(64, 'x'), QByteArray(31, 'k')));
    EXPECT_FALSE(VerifyUpgradeSignature("data", QByteArray(63, 'x'), QByteArray(32, 'k')));
}

}  // namespace
