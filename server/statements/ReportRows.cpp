/*
 * Turns received INSERT texts into stored report rows without running them as SQL: each text is
 * tokenized and matched against one fixed shape, and its cells wait in Staged until Commit writes
 * them through a bound statement. StageRow calls come first, then one Commit with the same batch
 * key. Commit checks the batch, the owner and the operator's right, in that order, before it opens
 * its unit of work, so a refusal leaves both the table and the staged rows as they were.
 */
#include "server/statements/ReportRows.h"

#include "server/ledger/Ledger.h"
#include "server/ledger/LedgerError.h"
#include "server/sql/SqlTokenizer.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

#include <optional>

namespace {

constexpr int kLetters = 26;
constexpr int kCellLength = 500;  // the column size of AAAAAGK's cells

// Rights modules: saving formulas, calculating (the working record), auditing (a saved report).
constexpr int kSaveFormulasModule = 156;
constexpr int kCalculateModule = 152;
constexpr int kAuditModule = 157;

bool IsSystemFormulaOwner(int owner)
{
    return owner == -100 || owner == -200 || owner == -300 || owner == -400;
}

// One INSERT of a report row, read token by token: anything else is refused.
struct TRowInsert {
    qint64 BatchKey = 0;
    QStringList Cells = QStringList(kLetters);
};

// Walks the tokens once, with At as the cursor. A failed Expect ends the reading, so the code
// after a check may rely on it. A text cut short yields End, a symbol without text that fits
// nothing expected, and is refused at the next check.
class TRowInsertReader {
public:
    explicit TRowInsertReader(const QString& text) : Tokens(TokenizeSql(text)) {}

    TRowInsert Read()
    {
        Expect(Next().IsWord("INSERT"), "an INSERT");
        if (Peek().IsWord("INTO"))
            ++At;
        ReadTableName();
        Expect(Next().IsSymbol("("), "a column list");
        const QList<int> columns = ReadColumns();
        Expect(Next().IsWord("VALUES"), "VALUES");
        Expect(Next().IsSymbol("("), "a value list");
        TRowInsert row;
        bool keyGiven = false;
        // Values belong to columns by position, so the column list may come in any order: (B,
        // SelfID) VALUES ('x', 7) gives columns {1, -1}, which puts x into Cells[1] and 7 into
        // BatchKey. A value too few fails at the comma, one too many at the closing bracket.
        for (int i = 0; i < columns.size(); ++i) {
            if (i > 0)
                Expect(Next().IsSymbol(","), "a comma between the values");
            if (columns[i] < 0) {
                row.BatchKey = ReadWholeNumber();
                keyGiven = true;
            } else {
                row.Cells[columns[i]] = ReadCellText();
            }
        }
        Expect(Next().IsSymbol(")"), "the end of the value list");
        if (Peek().IsSymbol(";"))
            ++At;
        // A second statement after the semicolon leaves tokens over and is refused here.
        Expect(At == Tokens.size(), "the end of the text after the INSERT");
        Expect(keyGiven, "the SelfID column");
        return row;
    }

private:
    const SqlToken& Peek() const { return At < Tokens.size() ? Tokens[At] : End; }
    const SqlToken& Next() { return At < Tokens.size() ? Tokens[At++] : End; }

    static void Expect(bool holds, const char* what)
    {
        if (!holds)
            Refuse(ReportRowStatus::Refused,
                   QString("A report row is saved by one INSERT into AAAAAGK; %1 is missing").arg(what));
    }

    static bool IsName(const SqlToken& token)
    {
        return token.Kind == SqlTokenKind::Word || token.Kind == SqlTokenKind::QuotedName;
    }

    // AAAAAGK, optionally as dbo.AAAAAGK.
    void ReadTableName()
    {
        const SqlToken* name = &Next();
        // A leading dbo counts as the schema only when a dot follows it; otherwise it is taken for
        // the table's name and refused below.
        if (IsName(*name) && SqlNameOf(*name).compare("dbo", Qt::CaseInsensitive) == 0 && Peek().IsSymbol(".")) {
            ++At;
            name = &Next();
        }
        Expect(IsName(*name) && SqlNameOf(*name).compare("AAAAAGK", Qt::CaseInsensitive) == 0,
               "the table AAAAAGK");
    }

    // SelfID as -1, the letters A to Z as 0 to 25; each at most once.
    QList<int> ReadColumns()
    {
        QList<int> columns;
        do {
            const SqlToken& token = Next();
            Expect(IsName(token), "a column name");
            const QString name = SqlNameOf(token).toUpper();
            int column = 0;
            if (name == "SELFID")
                column = -1;
            else if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
                column = name[0].unicode() - 'A';
            else
                Expect(false, "a column SelfID or A to Z");
            // SelfID is in the list as -1, so naming it twice is refused like a repeated letter.
            Expect(!columns.contains(column), "a column named once");
            columns.append(column);
        } while (Peek().IsSymbol(",") && (++At, true));
        Expect(Next().IsSymbol(")"), "the end of the column list");
        return columns;
    }

    qint64 ReadWholeNumber()
    {
        bool negative = false;
        if (Peek().IsSymbol("-")) {
            negative = true;
            ++At;
        }
        // The sign was a token of its own, so the value here is not negative and negating it
        // cannot overflow. toLongLong turns down fractions and numbers beyond 64 bits.
        const SqlToken& token = Next();
        bool ok = token.Kind == SqlTokenKind::Number;
        const qint64 value = ok ? token.Text.toLongLong(&ok) : 0;
        Expect(ok, "a whole number as the batch key");
        return negative ? -value : value;
    }

    QString ReadCellText()
    {
        const SqlToken& token = Next();
        if (token.IsWord("NULL"))
            return {};
        Expect(token.Kind == SqlTokenKind::String, "a quoted text as a cell");
        // The token still carries its outer quotes: 'it''s' becomes it's. The length is measured
        // afterwards, so a doubled quote counts once.
        QString text = token.Text.mid(1, token.Text.size() - 2).replace("''", "'");
        Expect(text.size() <= kCellLength, "a cell text of at most 500 characters");
        return text;
    }

    SqlTokens Tokens;
    std::size_t At = 0;
    const SqlToken End{SqlTokenKind::Symbol, QString()};
};

QString LetterColumns()
{
    QStringList letters;
    for (char c = 'A'; c <= 'Z'; ++c)
        letters << QString(QChar(c));
    return letters.join(", ");
}

}  // namespace

TReportRows::TReportRows(TLedger& ledger) : Books(ledger), Db(ledger.Database()) {}

TDataPacket TReportRows::Rows(int owner) const
{
    TStatement select(Db, "SELECT " + LetterColumns() + " FROM AAAAAGK WHERE SelfID = ? ORDER BY ID");
    select.Bind(owner);
    return select.Packet();
}

void TReportRows::StageRow(const QString& sqlText)
{
    // Read before anything changes, so a refused text leaves the rows held so far untouched.
    TRowInsert row = TRowInsertReader(sqlText).Read();
    if (Staged.isEmpty() || row.BatchKey != BatchKey) {
        Staged.clear();
        BatchKey = row.BatchKey;
    }
    Staged.append(std::move(row.Cells));
}

bool TReportRows::OwnerExists(int owner) const
{
    if (IsSystemFormulaOwner(owner))
        return true;
    TStatement select(Db, "SELECT 1 FROM AAAAAGN WHERE SelfID = ?");
    select.Bind(owner);
    // The sign is tested before the query is stepped: a negative number other than the four system
    // owners is no report, whatever the table holds.
    return owner > 0 && select.Step();
}

// Formulas (a system statement's, a custom report definition's) need the right to save formulas;
// values (a saved report, a working record) that of calculating or of auditing.
void TReportRows::RequireSaveRight(int owner) const
{
    std::optional<int> tag;
    if (!IsSystemFormulaOwner(owner)) {
        TStatement select(Db, "SELECT Tag FROM AAAAAGN WHERE SelfID = ?");
        select.Bind(owner);
        if (select.Step())
            tag = int(select.Integer(0));
    }
    const TLedgerOperator& op = Books.Operator();
    // The tag is unset for a system owner, since Commit has already made sure that any other owner
    // has a record.
    const bool formulas = !tag || *tag == 0;
    const bool allowed = formulas ? op.HasRight(kSaveFormulasModule)
                                  : op.HasRight(kCalculateModule) || op.HasRight(kAuditModule);
    if (!allowed)
        Refuse(ReportRowStatus::NoRight, QString("The operator %1 has no right to save the rows of report %2")
                                             .arg(op.Id).arg(owner));
}

int TReportRows::Commit(int owner, qint64 batchKey)
{
    if (Staged.isEmpty() || batchKey != BatchKey)
        Refuse(ReportRowStatus::NoRows, QString("No rows of batch %1 were sent on this connection").arg(batchKey));
    if (!OwnerExists(owner))
        Refuse(ReportRowStatus::Refused, QString("There is no report %1 to save rows for").arg(owner));
    RequireSaveRight(owner);

    TUnitOfWork unit(Db, "save the report rows");
    TStatement remove(Db, "DELETE FROM AAAAAGK WHERE SelfID = ?");
    remove.Bind(owner).Run();
    TStatement insert(Db, "INSERT INTO AAAAAGK (SelfID, " + LetterColumns()
                              + ") VALUES (?" + QString(", ?").repeated(kLetters) + ")");
    // The insert names no ID, so the order in which Rows returns the rows rests on the ids given
    // as they go in here.
    for (const QStringList& cells : std::as_const(Staged)) {
        insert.Bind(owner);
        for (const QString& cell : cells)
            insert.Bind(cell);
        insert.Run();
    }
    unit.Commit();
    const int written = int(Staged.size());
    // Cleared only after the unit has committed: when a write fails the batch stays held and can
    // be committed again, while a second Commit after a success finds nothing and answers NoRows.
    Staged.clear();
    return written;
}
