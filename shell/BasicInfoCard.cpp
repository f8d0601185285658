#include "shell/BasicInfoCard.h"

#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/ServerResult.h"

#include <QHash>

namespace {

constexpr int kGetBusinessUnit = 5050;

QHash<QChar, TBasicInfoCard>& Cards()
{
    static QHash<QChar, TBasicInfoCard> cards;
    return cards;
}

// The kinds that have a card of their own.
bool IsCardKind(QChar kind) { return QStringLiteral("ABCSDEJMZ").contains(kind); }

}  // namespace

void RegisterBasicInfoCard(QChar kind, TBasicInfoCard card) { Cards().insert(kind, std::move(card)); }

bool ShowBasicInfoCard(int rowNo, int mode, QChar kind, QChar modeLetter, TClientDataSet* dataSet)
{
    if (!IsCardKind(kind))
        return false;
    const auto card = Cards().constFind(kind);
    if (card == Cards().constEnd()) {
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
    QVariantList args{QString(kind), unitId, 0};
    DataModule1->GetServer()->Call(kGetBusinessUnit, args);
    if (!CheckServerResult(args[2].toInt(), QString()))
        return false;
    dataSet->Open();
    QChar cardKind = kind;
    if (QStringLiteral("BSCO").contains(kind)) {
        dataSet->First();
        switch (dataSet->FieldByName(QStringLiteral("ISCLIENT"))->AsInteger()) {
        case 0: case 4: case 5:
            cardKind = QLatin1Char('S');
            break;
        case 2: case 3:
            cardKind = QLatin1Char('O');
            break;
        default:
            break;
        }
    }
    return ShowBasicInfoCard(1, 0, cardKind, QLatin1Char('R'), dataSet);
}
