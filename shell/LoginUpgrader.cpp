/*
 * Carries out an upgrade as one sequence that returns when it is over: fetch the information file,
 * compare dates, read the key, fetch the package, verify it, replace the program file, restart.
 * CheckUpdate drives the steps and stops at the first that fails, so the program file is not
 * touched before the signature has been verified. Download and Install store their own reason in
 * Error, while the other failures go through Fail. InfoFileURL and VersionDate must be set before
 * CheckUpdate is called.
 */
#include "shell/LoginUpgrader.h"

#include "platform/IniFile.h"
#include "shell/ClientSettings.h"

#include <QCoreApplication>
#include <QDate>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>
#include <sodium.h>

namespace {

// Returned by reference, so SetRestarter can replace the one handler shared by all upgraders. The
// default's exit call only asks the event loop to end, so control still comes back to CheckUpdate.
TAutoUpgrader::TRestarter& Restarter()
{
    static TAutoUpgrader::TRestarter restarter = [](const QString& program, const QStringList& args) {
        QProcess::startDetached(program, args);
        QCoreApplication::exit(0);
    };
    return restarter;
}

}  // namespace

bool VerifyUpgradeSignature(const QByteArray& data, const QByteArray& signature,
                            const QByteArray& publicKey)
{
    // The verify call takes bare pointers for signature and key, so wrong lengths must be refused
    // first or it would read past their ends. sodium_init returns 1 when already initialised,
    // which is no failure.
    if (sodium_init() < 0 || signature.size() != crypto_sign_BYTES ||
        publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(data.constData()),
                                       quint64(data.size()),
                                       reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}

TAutoUpgrader::TAutoUpgrader(QObject* owner) : QObject(owner), Network(new QNetworkAccessManager(this))
{
    setObjectName("auAutoUpgrader");
}

TAutoUpgrader::TRestarter TAutoUpgrader::SetRestarter(TRestarter restarter)
{
    TRestarter previous = Restarter();
    Restarter() = std::move(restarter);
    return previous;
}

TAutoUpgrader::TResult TAutoUpgrader::Fail(TResult result, const QString& text)
{
    Error = text;
    return result;
}

// Waits in a nested event loop, so other events of the program are handled meanwhile. On failure
// data stays as it was and Error holds the reason.
bool TAutoUpgrader::Download(const QString& url, QByteArray& data)
{
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(TimeoutMs);
    QNetworkReply* reply = Network->get(request);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Limits the whole wait to TimeoutMs, whereas the transfer timeout above restarts whenever
    // bytes arrive. With the loop as context, the timer cannot fire into a loop that is gone.
    QTimer::singleShot(TimeoutMs, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    // Evaluated before abort, which would turn a timed-out reply into a finished one with a
    // cancellation error.
    const bool ok = reply->isFinished() && reply->error() == QNetworkReply::NoError;
    if (ok)
        data = reply->readAll();
    else
        Error = reply->isFinished() ? reply->errorString() : QStringLiteral("下载超时：") + url;
    reply->abort();
    reply->deleteLater();
    return ok;
}

TAutoUpgrader::TResult TAutoUpgrader::CheckUpdate()
{
    Error.clear();
    QByteArray info;
    if (!Download(InfoFileURL, info))
        return urDownloadFailed;
    QTemporaryFile infoFile;
    if (!infoFile.open())
        return Fail(urDownloadFailed, QStringLiteral("无法保存升级信息文件"));
    infoFile.write(info);
    // Closing flushes the text so that TIniFile can read it by name; the file itself is removed
    // when infoFile goes out of scope.
    infoFile.close();
    TIniFile ini(infoFile.fileName());
    const QDate offered = QDate::fromString(ini.ReadString("Update", "Date", ""), "yyyy-MM-dd");
    const QString file = ini.ReadString("Update", "File", "");
    const QByteArray signature = QByteArray::fromBase64(ini.ReadString("Update", "Signature", "").toLatin1());
    if (!offered.isValid() || file.isEmpty())
        return Fail(urBadInfo, QStringLiteral("升级信息文件无效：") + InfoFileURL);
    const QDate current = QDate::fromString(VersionDate, "yyyy-MM-dd");
    // An equal date counts as nothing new: an offer of 2024-05-01 to a client of 2024-05-01 ends
    // here. When VersionDate cannot be parsed, the comparison is skipped.
    if (current.isValid() && offered <= current)
        return urNoUpdate;
    const QByteArray publicKey =
        QByteArray::fromBase64(ReadClientIni("UpgradePublicKey", "", "ClientConfig").toLatin1());
    // Tested before the package is fetched, so a client without a usable key does not download a
    // program it could not verify.
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return Fail(urNoKey, QStringLiteral("客户端没有设置升级公钥，不能安装升级程序。"));
    QByteArray program;
    // A relative name replaces the last part of the information file's address: new.exe beside
    // /up/info.ini becomes /up/new.exe. An absolute address is used unchanged.
    if (!Download(QUrl(InfoFileURL).resolved(QUrl(file)).toString(), program))
        return urDownloadFailed;
    if (!VerifyUpgradeSignature(program, signature, publicKey))
        return Fail(urBadSignature, QStringLiteral("升级程序的签名不正确，未安装。"));
    if (!Install(program))
        return urInstallFailed;
    Restarter()(ProgramFile.isEmpty() ? GetExeFileName() : ProgramFile, RestartParams);
    return urInstalled;
}

bool TAutoUpgrader::Install(const QByteArray& program)
{
    const QString target = ProgramFile.isEmpty() ? GetExeFileName() : ProgramFile;
    // Written beside the program and renamed over it in one step, so a failure leaves the
    // installed client as it was.
    QSaveFile file(target);
    // A short write counts as a failure, and cancelWriting discards the partial copy.
    if (!file.open(QIODevice::WriteOnly) || file.write(program) != program.size()) {
        Error = QStringLiteral("不能写入程序文件：") + target;
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        Error = QStringLiteral("不能替换程序文件：") + target;
        return false;
    }
    // The renamed file is a new one, so execute permission is added to those it already has; on
    // Unix it could not be started without it.
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeOwner |
                                      QFileDevice::ExeGroup | QFileDevice::ExeOther);
    return true;
}
