#include "shell/BasicInfoCard.h"

#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/ServerResult.h"
#include "shell/Services.h"
#include "shell/ShellServerCalls.h"


namespace {


// The card service of the kind letter, or null for a kind without a card.
const TCardService* CardOfKind(QChar kind)
{
    TSetupServices& setup = Services().Setup;
    switch (kind.unicode()) {
    case 'A': return &setup.ShowAccountCard;
    case 'B': case 'C': case 'S': return &setup.ShowUnitCard;
    case 'D': return &setup.ShowDepartmentCard;
    case 'E': return &setup.ShowEmployeeCard;
    case 'J': return &setup.ShowSettlementCard;
    case 'M': return &setup.ShowProjectCard;
    case 'Z': return &setup.ShowAreaCard;
    default: return nullptr;
    }
}

}  // namespace

bool ShowBasicInfoCard(int rowNo, int mode, QChar kind, QChar modeLetter, TClientDataSet* dataSet)
{
    const TCardService* card = CardOfKind(kind);
    if (!card)
        return false;
    if (!*card) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("此类基本信息的录入框尚未提供。"),
                        QStringLiteral("myok"), QString(), QString());
        return false;
    }
    return (*card)(rowNo, mode, modeLetter, dataSet);
}

bool ShowBusinessUnitCard(QChar kind, const QString& unitId)
{
    if (unitId.trimmed().isEmpty())
        return false;
    TClientDataSet* dataSet = DataModule1->BasicDataSet;
    dataSet->Close();
    if (!CheckServerResult(ShellServer::GetBusinessUnit(*DataModule1->GetServer(), kind, unitId), QString()))
        return false;
    dataSet->Open();
    // A unit opens as a customer (isClient 1) or else as a supplier; both are the unit card, so
    // a supplier (2) or another unit (3) is shown as well.
    QChar cardKind = kind;
    if (QStringLiteral("BSCO").contains(kind)) {
        dataSet->First();
        cardKind = dataSet->FieldByName(QStringLiteral("ISCLIENT"))->AsInteger() == 1 ? QLatin1Char('C')
                                                                                      : QLatin1Char('S');
    }
    return ShowBasicInfoCard(1, 0, cardKind, QLatin1Char('R'), dataSet);
}
