/*
 * Runs the client's condition as one SQLite query over the voucher lines the viewer may see. The
 * text is tokenized, checked to be a single expression and translated, then placed in the WHERE of
 * an outer query whose inner query has already applied the visibility condition. The check keeps
 * the viewer's two placeholders the only ones in the statement, so binding them in order stays
 * correct. The voucher type list is a separate query on fixed SQL.
 */
#include "server/ledger/VoucherSearch.h"

#include "server/sql/ClientSqlAuthorizer.h"
#include "server/sql/SqlTokenizer.h"
#include "server/sql/SqlTranslator.h"
#include "server/storage/ReadOnlyScope.h"
#include "server/storage/Statement.h"

namespace {

// The visible lines under the names the condition uses, and the names the list reads.
const char* kVisibleLines =
    "SELECT h.BillID, l.BillSerial, h.Date AS [Date], h.CountType AS counttype, h.VoucherNo,"
    " h.Summary AS summary, h.Period AS period, h.OldAbolish, h.CheckE AS checke,"
    " h.AccountE AS accounte, l.ClientID, l.PersonID, l.ProjectID AS projectid, h.AuditingMan,"
    " l.Comment AS dacomment, l.AccountID, l.DebitTotal AS debittotal, l.LendTotal AS lendtotal,"
    " CAST(h.VoucherNo AS TEXT) AS COMMENT, h.AdjunctCount, a.CodeName, a.LongName AS AFULLNAME,"
    " b.LongName AS BFULLNAME, e.LongName AS EFULLNAME, h.RedVchCode, h.VchType AS VCHTYPE,"
    " h.OriginVchcode"
    " FROM AAAAAHR h JOIN AAAAAHO l ON l.BillID = h.BillID"
    " LEFT JOIN AAAAAGE a ON a.SelfID = l.AccountID"
    " LEFT JOIN AAAAABY b ON b.SelfID = l.ClientID"
    " LEFT JOIN AAAAADG e ON e.SelfID = l.PersonID"
    " WHERE %1";

// The outer query can read only what kVisibleLines exposes, so a new list column has to be added
// to both texts.
const char* kListColumns =
    "v.[Date] AS DATE, v.dacomment AS DACOMMENT, v.COMMENT, v.summary AS SUMMARY,"
    " v.checke AS CHECKE, v.accounte AS ACCOUNTE, v.AdjunctCount, v.CodeName, v.AFULLNAME,"
    " v.BFULLNAME, v.EFULLNAME, v.debittotal AS DEBITTOTAL, v.lendtotal AS LENDTOTAL, v.BillID,"
    " v.RedVchCode, v.OldAbolish, v.VCHTYPE, v.OriginVchcode";

[[noreturn]] void Refuse(const QString& why)
{
    throw EVoucherSearchError(("The search condition " + why).toStdString());
}

// A literal or quoted name ends with the quote it began with ("[" ends with "]").
bool Closed(const SqlToken& token)
{
    const QChar open = token.Text.front();
    const QChar close = open == QLatin1Char('[') ? QLatin1Char(']') : open;
    // The size test rejects a lone quote, which is its own first and last character.
    return token.Text.size() >= 2 && token.Text.back() == close;
}

// Refuses whatever could end the expression early or add bound values: statement separators,
// parameters, an unfinished literal or name, a closing parenthesis without its opening one.
void CheckOneExpression(const SqlTokens& tokens)
{
    int depth = 0;
    for (const SqlToken& token : tokens) {
        if (token.Kind == SqlTokenKind::Variable)
            Refuse("may not use the variable " + token.Text);
        if ((token.Kind == SqlTokenKind::String || token.Kind == SqlTokenKind::QuotedName)
            && !Closed(token))
            Refuse("has a literal or name without its closing quote: " + token.Text);
        if (token.Kind == SqlTokenKind::Word && token.Text.contains(QLatin1Char('$')))
            Refuse("may not use the parameter " + token.Text);
        if (token.Kind != SqlTokenKind::Symbol)
            continue;
        if (token.IsSymbol(";") || token.IsSymbol("?") || token.IsSymbol(":") || token.IsSymbol("$"))
            Refuse("may hold one expression only, without \"" + token.Text + "\"");
        if (token.IsSymbol("("))
            ++depth;
        // Tested at each closing parenthesis, not only at the end: "a) OR (b" sums to zero, but
        // its first ")" takes the depth to -1 and would close the parenthesis put around the
        // condition.
        if (token.IsSymbol(")") && --depth < 0)
            Refuse("closes a parenthesis it did not open");
    }
    if (depth != 0)
        Refuse("leaves a parenthesis open");
}

QString TranslatedCondition(const QString& condition)
{
    const SqlTokens tokens = TokenizeSql(condition);
    // An empty "WHERE ()" would not parse, so a condition without tokens becomes one that is true
    // for each line.
    if (tokens.empty())
        return QStringLiteral("1 = 1");
    CheckOneExpression(tokens);
    try {
        return TranslateSqlStatement(tokens);
    } catch (const SqlSyntaxError& error) {
        Refuse(QStringLiteral("cannot be read: ") + QString::fromUtf8(error.what()));
    }
}

}  // namespace

TDataPacket SearchVoucherLines(sqlite3* db, const TVoucherViewer& viewer, const QString& condition)
{
    // One arg call fills all three markers at once, so a "%1" inside the condition, as in LIKE
    // '%1', stays as written; chained calls would replace it.
    const QString sql =
        QStringLiteral("SELECT %1 FROM (%2) v WHERE (%3) ORDER BY v.[Date], v.counttype,"
                       " v.VoucherNo, v.BillID, v.BillSerial")
            .arg(QLatin1String(kListColumns),
                 QString::fromLatin1(kVisibleLines).arg(VisibleVoucherCondition("h")),
                 TranslatedCondition(condition));
    try {
        // Order matters: the statement is prepared and read while both guards are alive, and
        // reverse destruction ends it before the limits and the read-only scope.
        TReadOnlyScope readOnly(db);
        ClientSqlAuthorizerGuard limits(db);
        TStatement search(db, sql);
        return BindVoucherViewer(search, viewer).Packet();
    } catch (const EStorageError& error) {
        Refuse(QStringLiteral("failed: ") + QString::fromUtf8(error.what()));
    }
}

TDataPacket VoucherTypesInUse(sqlite3* db)
{
    // If vtGroupNo is 2 and some type has GroupNo 2, only the types of group 2 are listed. If no
    // type has it, or the setting has no row, NOT EXISTS is true and every type is listed.
    TStatement types(db, "WITH used(GroupNo) AS (SELECT CAST(SysValue AS INTEGER) FROM AAAAAHJ"
                         " WHERE SysName = ?)"
                         " SELECT vtid AS VTID, vtShortName AS VTSHORTNAME FROM AAAAAHS"
                         " WHERE GroupNo IN (SELECT GroupNo FROM used) OR NOT EXISTS (SELECT 1"
                         " FROM AAAAAHS t JOIN used u ON t.GroupNo = u.GroupNo) ORDER BY vtid");
    return types.Bind(QStringLiteral("vtGroupNo")).Packet();
}
