/*
 * Saves a grid's layout and cell texts to a file and restores them. A header block of fixed size
 * holds a name, nine 16-bit numbers, then a name and width per column; the cell texts follow row
 * by row in GBK, each closed by a zero byte. Nothing in the file labels these entries, so
 * SaveToFile and LoadFromFile must keep the same order. Failed file access throws EGridFileError,
 * while a missing file name returns false.
 */
#include "controls/GridFile.h"

#include <QFile>
#include <QtEndian>

#include "controls/StringExGrid.h"
#include "platform/Gbk.h"

namespace {

// Writes the header entries in order; the first entry that would pass the end of the block and
// everything after it are left out, so a reader never meets a cut entry.
class HeaderWriter {
public:
    // The block starts as zeros, so Text only has to step over its terminator and the unused tail
    // needs no filling.
    HeaderWriter() : block_(kGridFileHeaderSize, '\0') {}
    bool Text(const QString& text)
    {
        const QByteArray bytes = ToGbk(text);
        // The extra byte is the closing zero: "Code" takes 5 bytes.
        if (full_ || pos_ + bytes.size() + 1 > block_.size())
            return Stop();
        memcpy(block_.data() + pos_, bytes.constData(), size_t(bytes.size()));
        pos_ += bytes.size() + 1;
        return true;
    }
    bool Word(int value)
    {
        if (full_ || pos_ + 2 > block_.size())
            return Stop();
        // The file carries values from -32768 to 32767, low byte first on any machine.
        qToLittleEndian<qint16>(qint16(value), block_.data() + pos_);
        pos_ += 2;
        return true;
    }
    const QByteArray& Block() const { return block_; }

private:
    bool Stop()
    {
        // The stop is final. A later, shorter entry might still fit, but the reader would take it
        // for the one left out.
        full_ = true;
        return false;
    }
    QByteArray block_;
    qsizetype pos_ = 0;
    bool full_ = false;
};

class HeaderReader {
public:
    explicit HeaderReader(const QByteArray& block) : block_(block) {}
    QString Text()
    {
        const qsizetype end = block_.indexOf('\0', pos_);
        // Reading past the end does not fail: it yields an empty text, or 0 from Word, and moves
        // to the end so that AtEnd stops the caller's loop.
        if (end < 0) {
            pos_ = block_.size();
            return QString();
        }
        const QString text = FromGbk(QByteArrayView(block_.constData() + pos_, end - pos_));
        pos_ = end + 1;
        return text;
    }
    int Word()
    {
        if (pos_ + 2 > block_.size()) {
            pos_ = block_.size();
            return 0;
        }
        const int value = qFromLittleEndian<qint16>(block_.constData() + pos_);
        pos_ += 2;
        return value;
    }
    bool AtEnd() const { return pos_ >= block_.size(); }

private:
    // Only a reference, so the block must outlive the reader.
    const QByteArray& block_;
    qsizetype pos_ = 0;
};

QString FileError(const QString& fileName, const QFile& file)
{
    return fileName + QStringLiteral(": ") + file.errorString();
}

}  // namespace

bool TStringExGrid::SaveToFile(const QString& fileName)
{
    const QString name = fileName.isEmpty() ? FileNameSaved : fileName;
    if (name.isEmpty())
        return false;
    HeaderWriter header;
    header.Text(name);
    for (int value : {ColCount(), RowCount(), FixedCols(), FixedRows(), FrozenColCount(), LeftCol(), TopRow(),
                      Col(), Row()})
        header.Word(value);
    for (int p = 0; p < ColCount(); ++p)
        if (!header.Text(GridCols()->Items(p)->ColName) || !header.Word(GridCols()->Items(p)->Width))
            break;
    QByteArray cells;
    // Texts are stored by position, the same order in which the header lists the columns.
    for (int r = 0; r < RowCount(); ++r)
        for (int p = 0; p < ColCount(); ++p) {
            cells += ToGbk(CellsPos(p, r));
            cells += '\0';
        }
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(header.Block()) != kGridFileHeaderSize ||
        file.write(cells) != cells.size() || !file.flush())
        throw EGridFileError(FileError(name, file).toStdString());
    return true;
}

bool TStringExGrid::LoadFromFile(const QString& fileName)
{
    const QString name = fileName.isEmpty() ? FileNameSaved : fileName;
    if (name.isEmpty())
        return false;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw EGridFileError(FileError(name, file).toStdString());
    const QByteArray block = file.read(kGridFileHeaderSize);
    if (block.size() != kGridFileHeaderSize)
        throw EGridFileError((name + QStringLiteral(": not a grid data file")).toStdString());
    HeaderReader header(block);
    // The stored name is not used, but it must be read to reach the numbers behind it.
    header.Text();
    const int colCount = header.Word(), rowCount = header.Word();
    const int fixedCols = header.Word(), fixedRows = header.Word(), frozen = header.Word();
    const int leftCol = header.Word(), topRow = header.Word(), col = header.Word(), row = header.Word();
    // These checks come before the first change to the grid, so a rejected header leaves it as it
    // was.
    if (colCount < 1 || rowCount < 0 || fixedRows < 0 || fixedCols < 0)
        throw EGridFileError((name + QStringLiteral(": not a grid data file")).toStdString());
    SetColCount(colCount);
    SetRowCount(rowCount);
    // Keeps at least one row unfixed: 2 fixed rows of 2 become 1.
    SetFixedRows(qMin(fixedRows, qMax(0, rowCount - 1)));
    // No columns are frozen while the loop moves them; the saved number is set afterwards.
    SetFrozenColCount(0);
    // Before step i, positions 0 to i - 1 have been dealt with. With A, B in the grid and B, A in
    // the file, step 0 finds B at 1 and moves it to 0, and step 1 finds A already in place. The
    // width is read before the lookup, so an unknown name does not put the reader out of step.
    for (int i = 0; i < colCount && !header.AtEnd(); ++i) {
        const QString colName = header.Text();
        const int width = header.Word();
        const int p = FindColByName(colName);
        if (p < 0)
            continue;
        GridCols()->Items(p)->Width = width;
        if (p != i)
            MoveColumn(p, i);
    }
    ColWidthsChanged();
    SetFrozenColCount(frozen);
    SetFixedCols(qMin(fixedCols, colCount - 1));
    // Without rows the bounds below would be reversed, and qBound needs its minimum not above its
    // maximum. The column layout has been applied by now even though the result is false.
    if (rowCount < 1)
        return false;
    // The current cell first: moving it may scroll, and the scroll position must come back too.
    SetCol(qBound(FixedCols(), col, colCount - 1));
    SetRow(qBound(FixedRows(), row, rowCount - 1));
    SetLeftCol(qBound(FixedCols(), leftCol, colCount - 1));
    SetTopRow(qBound(FixedRows(), topRow, rowCount - 1));

    // The texts can be placed only now, because they are stored by position and the columns had to
    // be moved first. If the file ends early, the remaining cells are not written.
    const QByteArray cells = file.readAll();
    qsizetype start = 0;
    for (int r = 0; r < rowCount && start < cells.size(); ++r)
        for (int p = 0; p < colCount && start < cells.size(); ++p) {
            qsizetype end = cells.indexOf('\0', start);
            // A last text without its closing zero runs to the end of the file; start then passes
            // the size and both loops end.
            if (end < 0)
                end = cells.size();
            SetCellsPos(p, r, FromGbk(QByteArrayView(cells.constData() + start, end - start)));
            start = end + 1;
        }
    return true;
}
