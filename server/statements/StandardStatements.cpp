/*
 * Moves a chart's standard statements from a text file into the set's tables.
 * LoadStandardStatements finds the file and hands its text to ParseStandardStatements, which
 * checks it and fills a TStandardStatements without touching the database, so a malformed file
 * fails before anything is written. WriteStandardStatements then replaces what is stored, while
 * AddStandardCashFlowItems only adds. Both require an open unit of work and do not commit it, so
 * their changes stand or fall with the caller's.
 */
#include "server/statements/StandardStatements.h"

#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

namespace {

constexpr int kLetters = 26;
// The standard balance sheet is shown in thousands when rounded.
constexpr int kStandardRoundingDigits = 3;

[[noreturn]] void Fail(const QString& source, int line, const QString& why)
{
    throw std::runtime_error(QString("%1 line %2: %3").arg(source).arg(line).arg(why).toStdString());
}

// The balance sheet's rounding balance formulas and the statements' check equations, in place of
// those the set held.
void WriteStandardChecks(sqlite3* db, const TStandardStatements& statements)
{
    // Deleted even when there are no pairs to write, so that a chart without rounding formulas
    // does not keep the former ones.
    TStatement(db, "DELETE FROM AAAAAGQ WHERE SelfID = -1").Run();
    if (!statements.RoundingPairs.isEmpty()) {
        // Cell and formula alternate, one to a line: two pairs become four lines of a single Memo.
        QStringList lines;
        for (const auto& [cell, formula] : statements.RoundingPairs)
            lines << cell << formula;
        TStatement(db, "INSERT INTO AAAAAGQ (SelfID, Memo, Digital) VALUES (-1, ?, ?)")
            .Bind(lines.join("\r\n"))
            .Bind(kStandardRoundingDigits)
            .Run();
    }
    // The tags the parser accepts for an equation; rows under other tags stay.
    TStatement(db, "DELETE FROM AAAAAGL WHERE Tag IN (0, -1, -2, -4)").Run();
    TStatement insert(db, "INSERT INTO AAAAAGL (LTypeID, LFormula, RTypeID, RFormula, Tag) VALUES (?, ?, ?, ?, ?)");
    for (const TStandardEquation& equation : statements.Equations)
        insert.Bind(equation.LeftType).Bind(equation.Left).Bind(equation.RightType).Bind(equation.Right).Bind(equation.Tag).Run();
}

}  // namespace

TStandardStatements ParseStandardStatements(const QString& text, const QString& sourceName)
{
    // Takes "[-2] Name"; a bare "[-2]" does not match, because at least one character of name must
    // follow.
    static const QRegularExpression statementLine(QStringLiteral("^\\[(-[1-4])\\]\\s*(\\S.*)$"));
    TStandardStatements statements;
    int tag = 0;
    enum class Section { Statement, CashFlow, Rounding, Equations } section = Section::Statement;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        // Without this a file with CRLF line ends would keep a carriage return in the last cell of
        // its rows.
        const QString line = QString(lines[i]).remove(QLatin1Char('\r'));
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const QRegularExpressionMatch match = statementLine.match(line);
            const QString name = line.trimmed();
            // A bracketed line that is none of the three named sections counts as a statement's
            // header, so a misspelt section name fails at the next check instead of being read as
            // a row.
            section = name == QStringLiteral("[cashflow]")    ? Section::CashFlow
                      : name == QStringLiteral("[rounding]")  ? Section::Rounding
                      : name == QStringLiteral("[equations]") ? Section::Equations
                                                              : Section::Statement;
            if (section == Section::Statement && !match.hasMatch())
                Fail(sourceName, i + 1,
                     "a section is \"[-1]\" to \"[-4]\" with a name, \"[rounding]\", \"[equations]\" or \"[cashflow]\"");
            tag = section == Section::Statement ? match.captured(1).toInt() : 0;
            if (tag != 0) {
                if (statements.Names.contains(tag))
                    Fail(sourceName, i + 1, "the statement " + match.captured(1) + " is given twice");
                statements.Names.insert(tag, match.captured(2).trimmed());
                statements.Rows.insert(tag, {});
            }
            continue;
        }
        // Every | separates, so a formula cannot contain one. Empty cells keep their place: "a||b"
        // fills A and C and leaves B empty.
        const QStringList cells = line.split(QLatin1Char('|'));
        if (section == Section::CashFlow) {
            if (cells.size() != 3 || cells[0].isEmpty() || (cells[2] != "+" && cells[2] != "-"))
                Fail(sourceName, i + 1, "a cash-flow item is code|name|+ or code|name|-");
            statements.CashFlowItems.append({cells[0], cells[1], cells[2]});
        } else if (section == Section::Rounding) {
            if (cells.size() != 2 || cells[0].isEmpty())
                Fail(sourceName, i + 1, "a rounding balance formula is cell|formula");
            statements.RoundingPairs.append({cells[0], cells[1]});
        } else if (section == Section::Equations) {
            static const QRegularExpression type(QStringLiteral("^[0-2]$"));
            if (cells.size() != 5 || !QStringList{"-1", "-2", "-4", "0"}.contains(cells[0])
                || !type.match(cells[1]).hasMatch() || !type.match(cells[3]).hasMatch())
                Fail(sourceName, i + 1, "a check equation is tag|type|formula|type|formula, the tag -1, -2, -4 or 0 and the types 0 to 2");
            statements.Equations.append({cells[0].toInt(), cells[1].toInt(), cells[2], cells[3].toInt(), cells[4]});
        } else if (tag != 0) {
            if (cells.size() > kLetters)
                Fail(sourceName, i + 1, "a row has at most 26 cells");
            statements.Rows[tag].append(cells);
        } else {
            Fail(sourceName, i + 1, "a row before the first statement");
        }
    }
    // Checked after the whole text, so the statements may come in any order; the error names the
    // last line.
    for (int reportTag = -1; reportTag >= -4; --reportTag)
        if (!statements.Names.contains(reportTag))
            Fail(sourceName, int(lines.size()), QString("the statement [%1] is missing").arg(reportTag));
    return statements;
}

TStandardStatements LoadStandardStatements(const QString& resourceDir, const QString& chartName)
{
    const QString fileName = chartName + ".txt";
    QFile file(resourceDir + "/statements/" + fileName);
    // No error, but handing this empty result to WriteStandardStatements clears the four pools and
    // the checks and puts nothing in their place.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("The standard statements " + file.fileName() + " cannot be read").toStdString());
    return ParseStandardStatements(QString::fromUtf8(file.readAll()), fileName);
}

void WriteStandardStatements(sqlite3* db, const TStandardStatements& statements)
{
    TUnitOfWork::RequireOpen(db, "writing the standard statements");
    TStatement remove(db, "DELETE FROM AAAAAGK WHERE SelfID IN (-100, -200, -300, -400)");
    remove.Run();
    QStringList letters;
    for (char c = 'A'; c < 'A' + kLetters; ++c)
        letters << QString(QChar(c));
    TStatement insert(db, "INSERT INTO AAAAAGK (SelfID, " + letters.join(", ") + ") VALUES (?"
                              + QString(", ?").repeated(kLetters) + ")");
    for (auto statement = statements.Rows.begin(); statement != statements.Rows.end(); ++statement) {
        for (const QStringList& cells : statement.value()) {
            // The tag times 100 is the owner: -3 gives -300. All 26 cells are bound for each row,
            // as the statement is reused; value() yields an empty text past the end, so a row of 4
            // cells gets empty E to Z.
            insert.Bind(statement.key() * 100);
            for (int col = 0; col < kLetters; ++col)
                insert.Bind(cells.value(col));
            insert.Run();
        }
    }
    WriteStandardChecks(db, statements);
}

void AddStandardCashFlowItems(sqlite3* db, const QList<TStandardCashFlowItem>& items)
{
    TUnitOfWork::RequireOpen(db, "adding the standard cash-flow items");
    // Holds the stored codes and, as the loop below goes on, the added ones, so a parent may be
    // either.
    QMap<QString, int> idOfCode;
    int lastId = 0;
    TStatement existing(db, "SELECT id, CodeName FROM AAAAAGJ");
    while (existing.Step()) {
        idOfCode.insert(existing.Text(1).trimmed(), int(existing.Integer(0)));
        lastId = std::max(lastId, int(existing.Integer(0)));
    }
    TStatement insert(db, "INSERT INTO AAAAAGJ (id, ParentID, NodeSum, CodeName, ShortName, Direction)"
                          " VALUES (?, ?, 0, ?, ?, ?)");
    for (const TStandardCashFlowItem& item : items) {
        if (idOfCode.contains(item.Code))
            continue;
        // Tries ever shorter beginnings of the code, so the nearest ancestor wins: 0102 looks for
        // 010, then 01, then 0. With none held the parent stays 0. An item listed before its
        // parent would miss it.
        int parent = 0;
        for (int length = int(item.Code.size()) - 1; length > 0 && parent == 0; --length)
            parent = idOfCode.value(item.Code.left(length));
        insert.Bind(++lastId).Bind(parent).Bind(item.Code).Bind(item.Name).Bind(item.Direction).Run();
        idOfCode.insert(item.Code, lastId);
    }
    // Counted for the whole table, since a new item may hang under one stored earlier.
    ExecSql(db, "UPDATE AAAAAGJ SET NodeSum = (SELECT count(*) FROM AAAAAGJ c WHERE c.ParentID = AAAAAGJ.id)");
}
