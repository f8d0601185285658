/*
 * Computes formula cells in the order of their references. Run sweeps the table from row 1 and
 * column 1, and Visit follows each formula's references on an explicit stack, so Compute reaches a
 * cell after the cells it reads. State carries a cell from Pending through Visiting to Done;
 * meeting a Visiting cell again is what reveals a circle. Results are written back into the same
 * table, so a later CalcCell reads values where formulas stood.
 */
#include "statements/core/CellOrder.h"

#include <QStringList>

#include <vector>

namespace {

enum class TCellState : char { Pending, Visiting, Done };

bool IsFormula(const QString& text)
{
    return RemoveBlanks(text).startsWith(u'=');
}

// The cells a formula reads; none when its references are bad (CalcCell then reports them).
QList<TCellReference> ReferencesOf(const TFormulaCells& table, const QString& text)
{
    QList<TCellReference> references;
    // The scan gets an empty context, so it tells no Diagnostic; CalcCell scans the text again
    // with the real context.
    if (!ScanCellReferences(RemoveBlanks(text), table.ColCount(), table.RowCount(), references, {}))
        references.clear();
    return references;
}

class TCellOrder {
public:
    TCellOrder(TFormulaTable& table, const TFormulaContext& context,
               const std::function<void(int, int)>& beforeCell)
        : Table(table), Context(context), BeforeCell(beforeCell), Cols(table.ColCount()),
          State(size_t(std::max(0, table.ColCount() * table.RowCount())), TCellState::Pending)
    {
    }

    QList<TCellFailure> Run()
    {
        for (int row = 1; row < Table.RowCount(); ++row)
            for (int col = 1; col < Cols; ++col)
                Visit(col, row);
        return Failures;
    }

private:
    struct TFrame {
        int Col, Row;
        QList<TCellReference> References;
        int Next = 0;
    };

    TFormulaTable& Table;
    const TFormulaContext& Context;
    const std::function<void(int, int)>& BeforeCell;
    int Cols;
    std::vector<TCellState> State;
    std::vector<TFrame> Stack;
    QList<TCellFailure> Failures;

    // Row by row with column 0 and row 0 included: with 5 columns, column 2 of row 3 is entry 3 *
    // 5 + 2 = 17.
    TCellState& StateOf(int col, int row) { return State[size_t(row * Cols + col)]; }

    // Depth first without recursion, so a long chain of references needs no stack of its own.
    void Visit(int col, int row)
    {
        if (StateOf(col, row) != TCellState::Pending)
            return;
        Enter(col, row);
        while (!Stack.empty()) {
            TFrame& frame = Stack.back();
            if (frame.Next == frame.References.size()) {
                const int c = frame.Col, r = frame.Row;
                Stack.pop_back();
                Compute(c, r);
                continue;
            }
            // Enter may grow Stack and so invalidate frame. The reference is therefore copied and
            // Next advanced before Enter is called.
            const TCellReference ref = frame.References.at(frame.Next++);
            if (ref.Col < 1 || ref.Row < 1)
                continue;
            const TCellState state = StateOf(ref.Col, ref.Row);
            if (state == TCellState::Pending)
                Enter(ref.Col, ref.Row);
            else if (state == TCellState::Visiting)
                ReportCycle(ref.Col, ref.Row);
        }
    }

    void Enter(int col, int row)
    {
        const QString text = Table.Cell(col, row);
        if (!IsFormula(text)) {
            StateOf(col, row) = TCellState::Done;
            return;
        }
        StateOf(col, row) = TCellState::Visiting;
        Stack.push_back({col, row, ReferencesOf(Table, text)});
    }

    void Compute(int col, int row)
    {
        TCellState& state = StateOf(col, row);
        if (state == TCellState::Done)
            return;  // part of a circular reference: it keeps its formula
        state = TCellState::Done;
        if (BeforeCell)
            BeforeCell(col, row);
        try {
            Table.SetCell(col, row, CalcCell(Table, Table.Cell(col, row), Context));
        } catch (const EFormulaError& error) {
            // The throw skips SetCell, so the formula text stays. The cell is Done all the same,
            // and the cells that read it are still computed.
            Failures.append({col, row, error.Text()});
        }
    }

    // The cells on the stack from the one referred to again up to the top form the circle.
    void ReportCycle(int col, int row)
    {
        QStringList names;
        bool inCycle = false;
        for (const TFrame& frame : Stack) {
            // If A1 reads B1, B1 reads C1 and C1 reads B1, the stack is A1, B1, C1 and the circle
            // is B1,C1. Marking those two Done makes Compute pass over them when their frames are
            // popped, while A1 is still computed.
            inCycle = inCycle || (frame.Col == col && frame.Row == row);
            if (!inCycle)
                continue;
            names << CellName(frame.Col, frame.Row);
            StateOf(frame.Col, frame.Row) = TCellState::Done;
        }
        Failures.append({col, row, QStringLiteral("公式循环引用：") + names.join(u',')});
    }
};

}  // namespace

TPlainFormulaTable::TPlainFormulaTable(int colCount, int rowCount)
    : Cols(colCount), Rows(rowCount), Texts(qsizetype(colCount) * rowCount)
{
}

QString TPlainFormulaTable::Cell(int col, int row) const
{
    return Texts.at(qsizetype(row) * Cols + col);
}

void TPlainFormulaTable::SetCell(int col, int row, const QString& text)
{
    Texts[qsizetype(row) * Cols + col] = text;
}

QString CellName(int col, int row)
{
    // One letter only, so the name holds for columns 1 to 26, the same letters ScanCellReferences
    // reads.
    return QChar(u'A' + col - 1) + QString::number(row);
}

QList<TCellFailure> ComputeCells(TFormulaTable& table, const TFormulaContext& context,
                                 const std::function<void(int col, int row)>& beforeCell)
{
    return TCellOrder(table, context, beforeCell).Run();
}
