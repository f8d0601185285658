/*
 * Keeps one process-wide set of identity strings and the mode letter in a function-local static,
 * reached through the free functions below. The set fills in its brand-based values on first
 * access, and InitIdentity writes the same values again at start-up. The title is built in a
 * separate step from the brand word, while the archive password is looked up in the client
 * settings at each call.
 */
#include "shell/Identity.h"

#include "platform/Gbk.h"
#include "shell/ClientSettings.h"

#include <QFileInfo>

namespace {

struct Identity {
    QChar deploymentMode = u'w';
    QString brandWord;
    QString localServerBaseName;
    QString clientIniFileName;
    QString productTitle;
};

void SetIdentityValues(Identity& v)
{
    v.brandWord = QStringLiteral("Quill");
    v.localServerBaseName = v.brandWord + QStringLiteral("Server");
    v.clientIniFileName = QFileInfo(GetExeFileName()).completeBaseName() + QStringLiteral(".dat");
}

// Filled on first use as well, so that code running before the entry (tests) finds them set.
Identity& Values()
{
    static Identity identity = [] {
        Identity v;
        SetIdentityValues(v);
        return v;
    }();
    return identity;
}

// The value the start-page archive was packed with; sites that repack it set their own.
const char* const kShippedArchivePassword = "QCW9";

} // namespace

bool InitIdentity()
{
    SetIdentityValues(Values());
    return true;
}

void BuildProductTitle()
{
    Values().productTitle = GbkLeft(QString(Values().brandWord + QStringLiteral("翎账")), 255);
}

// Looks at the second list entry only: "-D" gives "d" and "-cloud" gives "c", since only the
// character after the dash counts. The letter is stored unchecked, so callers compare it
// themselves.
void ReadDeploymentMode(const QStringList& args)
{
    QChar mode = u'w';
    if (args.size() >= 2 && args.at(1).startsWith(u'-')) {
        const QString second = args.at(1).toLower();
        mode = second.size() > 1 ? second.at(1) : QChar();
    }
    Values().deploymentMode = mode;
}

QChar GetDeploymentMode()
{
    return Values().deploymentMode;
}

void SetDeploymentMode(QChar mode)
{
    Values().deploymentMode = mode;
}

QString GetBrandWord()
{
    return Values().brandWord;
}

QString GetLocalServerBaseName()
{
    return Values().localServerBaseName;
}

QString GetClientIniFileName()
{
    return Values().clientIniFileName;
}

QString GetProductTitle()
{
    return Values().productTitle;
}

QString GetStartPageArchivePassword()
{
    return ReadClientIni(QStringLiteral("StartPageArchivePassword"),
                         QString::fromLatin1(kShippedArchivePassword),
                         QStringLiteral("ClientConfig"));
}
