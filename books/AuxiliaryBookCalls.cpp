/*
 * Runs the two stored procedures behind the auxiliary books and supplies the wording for their
 * item kinds. ExecAuxBookQuery leaves rows in the caller's dataset and judges a return status,
 * while ExecAuxOpening reads single figures from the output parameters of a dataset of its own.
 * AuxOpeningDay gives a day in text form that can serve as the latter's lastDay. The word and
 * label functions share one table lookup.
 */
#include "books/AuxiliaryBookCalls.h"

#include "platform/calls/BookCalls.h"
#include "shell/DataModule1.h"
#include "shell/ServerResult.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"
#include "shell/Services.h"

#include <iterator>

bool ExecAuxBookQuery(const TAuxBookQuery& query, TQueryDataSet& dataSet)
{
    // The caller may pass a dataset that still holds an earlier result; it is closed before the
    // procedure is prepared again.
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
    // The operator comes from the login and not from the query, so callers cannot ask on behalf of
    // another one through TAuxBookQuery.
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
    // The rows are already loaded when the status is judged, so a caller has to go by the returned
    // value and not by whether the dataset holds rows.
    return CheckServerResult(ProcedureReturnValue(dataSet), QString());
}

QString AuxOpeningDay(int firstPeriod)
{
    QString start, end;
    // The end date is fetched only because the call returns both. A period that starts on 1 March
    // gives the last day of February.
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
    // The flag is passed on as one of two names, the one ending in _D when unposted vouchers count
    // and the one ending in _DA when they do not.
    text("@prm_select", includeUnposted ? QStringLiteral("AccAccountInfo_D") : QStringLiteral("AccAccountInfo_DA"));
    text("@prm_atypeid", accountId);
    text("@prm_btypeid", btypeid);
    text("@prm_etypeid", etypeid);
    text("@prm_dtypeid", dtypeid);
    text("@prm_mtypeid", mtypeid);
    text("@prm_enddate", lastDay);
    // These nine carry the results. Setting them to 0 as floats gives each a numeric type and a
    // known start value before the call. A figure added to the reads below needs its name in this
    // list as well.
    for (const char* out : {"@prm_qicqty", "@prm_qicyue", "@prm_ljdebitqty", "@prm_ljdebit", "@prm_ljlendqty",
                            "@prm_ljlend", "@prm_wqicyue", "@prm_wljdebit", "@prm_wljlend"})
        params.ParamByName(QString::fromLatin1(out))->SetAsFloat(0);
    dataSet->Execute();
    // params refers into the local dataset, so the figures are copied into the returned struct
    // before that dataset is destroyed.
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

namespace {

// One row per item letter. Word and Label hold the same term, the label with added spacing and a
// colon.
struct TAuxKindWords {
    char16_t Letter;
    const char* Word;
    const char* Label;
};

// The project words serve any other letter.
const TAuxKindWords kKindWords[] = {
    {u'D', "部门", "部    门："}, {u'E', "职员", "职    员："},   {u'C', "客户", "客    户："},
    {u'S', "供应商", "供 应 商："}, {u'M', "项目", "项    目："},
};

// Searches the table in order and falls back to its last row, so M has to stay last: S finds the
// supplier row, while a letter not listed, or a null one, gets the project row.
const TAuxKindWords& KindWords(QChar letter)
{
    for (const TAuxKindWords& kind : kKindWords)
        if (letter == QChar(kind.Letter))
            return kind;
    return kKindWords[std::size(kKindWords) - 1];
}

}  // namespace

QString AuxItemWord(QChar letter)
{
    // The table holds narrow strings, which are decoded as UTF-8; the source has to be compiled
    // with that encoding for the Chinese text to come out right.
    return QString::fromUtf8(KindWords(letter).Word);
}

QString AuxItemLabel(QChar letter)
{
    return QString::fromUtf8(KindWords(letter).Label);
}
