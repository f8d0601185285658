#include "books/AuxiliaryBookCalls.h"

#include "platform/calls/BookCalls.h"
#include "shell/DataModule1.h"
#include "shell/ServerResult.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"
#include "shell/Services.h"

bool ExecAuxBookQuery(const TAuxBookQuery& query, TQueryDataSet& dataSet)
{
    dataSet.Close();
    PrepareProcedure(dataSet, BookCalls::AuxiliaryBook.Code);
    TParams& params = dataSet.Params();
    const auto text = [&params](const char* name, const QString& value) {
        params.ParamByName(QString::fromLatin1(name))->SetAsString(value);
    };
    const auto number = [&params](const char* name, int value) {
        params.ParamByName(QString::fromLatin1(name))->SetAsInteger(value);
    };
    text("@prm_AccountType", query.AccountType);
    text("@prm_Xtype", QString(query.Xtype));
    text("@prm_OperateID", GetCurrentUserID());
    text("@prm_SummFlat", query.SummFlat);
    text("@prm_Atypeid", query.Atypeid);
    text("@prm_Dtypeid", query.Dtypeid);
    text("@prm_Etypeid", query.Etypeid);
    text("@prm_Btypeid", query.Btypeid);
    text("@prm_Mtypeid", query.Mtypeid);
    text("@prm_MtypeidDL", query.MtypeidDL);
    number("@prm_SPeriod", query.SPeriod);
    number("@prm_EPeriod", query.EPeriod);
    number("@prm_Account", query.IncludeUnposted);
    text("@Prm_AtypeSQL", query.AtypeSQL);
    dataSet.Execute();
    LoadProcedureRows(dataSet);
    return CheckServerResult(ProcedureReturnValue(dataSet), QString());
}

QString AuxOpeningDay(int firstPeriod)
{
    QString start, end;
    Services().Setup.GetPeriodDates(firstPeriod, start, end);
    return PrevDayText(start);
}

TAuxOpening ExecAuxOpening(bool includeUnposted, const QString& accountId, const QString& btypeid,
                           const QString& etypeid, const QString& dtypeid, const QString& mtypeid,
                           const QString& lastDay)
{
    std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
    PrepareProcedure(*dataSet, BookCalls::OpeningFigures.Code);
    TParams& params = dataSet->Params();
    const auto text = [&params](const char* name, const QString& value) {
        params.ParamByName(QString::fromLatin1(name))->SetAsString(value);
    };
    text("@prm_select", includeUnposted ? QStringLiteral("AccAccountInfo_D") : QStringLiteral("AccAccountInfo_DA"));
    text("@prm_atypeid", accountId);
    text("@prm_btypeid", btypeid);
    text("@prm_etypeid", etypeid);
    text("@prm_dtypeid", dtypeid);
    text("@prm_mtypeid", mtypeid);
    text("@prm_enddate", lastDay);
    for (const char* out : {"@prm_qicqty", "@prm_qicyue", "@prm_ljdebitqty", "@prm_ljdebit", "@prm_ljlendqty",
                            "@prm_ljlend", "@prm_wqicyue", "@prm_wljdebit", "@prm_wljlend"})
        params.ParamByName(QString::fromLatin1(out))->SetAsFloat(0);
    dataSet->Execute();
    const auto value = [&params](const char* name) {
        return params.ParamByName(QString::fromLatin1(name))->Value().toDouble();
    };
    TAuxOpening opening;
    opening.Quantity = value("@prm_qicqty");
    opening.Balance = value("@prm_qicyue");
    opening.DebitQty = value("@prm_ljdebitqty");
    opening.Debit = value("@prm_ljdebit");
    opening.CreditQty = value("@prm_ljlendqty");
    opening.Credit = value("@prm_ljlend");
    opening.ForeignBalance = value("@prm_wqicyue");
    opening.DebitForeign = value("@prm_wljdebit");
    opening.CreditForeign = value("@prm_wljlend");
    return opening;
}

QString AuxItemWord(QChar letter)
{
    switch (letter.unicode()) {
    case u'D':
        return QStringLiteral("部门");
    case u'E':
        return QStringLiteral("职员");
    case u'C':
        return QStringLiteral("客户");
    case u'S':
        return QStringLiteral("供应商");
    default:
        return QStringLiteral("项目");
    }
}
