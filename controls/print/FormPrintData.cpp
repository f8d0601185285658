/*
 * Turns a window's controls and grids into the named data sets a print report draws on.
 * BuildDataLists drives it: the window's fields become one master record, grids become detail sets
 * with an optional size header set, and the job's extra data sets come last. Visibility and Tag
 * rules decide which controls take part, and a label standing close to the left of a control
 * supplies its field name. Detail and header sets take their column names from the same function,
 * so both agree on them. Throughout, the values of a row must be appended in exactly the order of
 * the packet's fields.
 */
#include "controls/print/FormPrintData.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTextEdit>

#include "controls/GridCol.h"
#include "controls/StringExGrid.h"
#include "controls/print/StringGridPrint.h"
#include "controls/print/FromPrint.h"
#include "controls/print/PrintGrid.h"
#include "controls/print/PrintInfo.h"
#include "controls/print/PrintReport.h"
#include "platform/ClientDataSet.h"
#include "platform/RecordIds.h"
#include "platform/SocketConnection.h"
#include "platform/Gbk.h"

namespace {

// The range includes 102, 112 and 113, which IsPrintableControl therefore has to let through
// before it applies this test.
bool TagHides(int tag) { return tag >= 99 && tag <= 999; }

int CentreOf(const QWidget* w)
{
    // Integer division rounds toward zero, as the layout rules expect.
    return w->geometry().top() + w->geometry().height() / 2;
}

// A control inside a compound control (the line edit of a combo box or a date picker) is part
// of that control, not one of its own.
bool IsInnerPart(const QWidget* w)
{
    // The qt_ prefix is the one Qt gives its internal child widgets, which covers compound
    // controls other than combo boxes and spin boxes.
    const QWidget* parent = w->parentWidget();
    return parent && (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent)
                      || w->objectName().startsWith(QLatin1String("qt_")));
}

// Integer columns are left out on purpose of type: they print as text, while IsEmptyCell still
// judges them as numbers.
bool IsNumberKind(TDataTypePro kind)
{
    return kind == dpDecimal || kind == dpPrice || kind == dpCurrency;
}

// Decides whether a cell counts as filled when rows are picked for printing. In a number column 0,
// 0.00 and text that does not parse are all empty; in other columns even a single space or a "0"
// counts as content.
bool IsEmptyCell(const QString& text, TDataTypePro kind)
{
    if (text.isEmpty())
        return true;
    if (kind == dpInteger || kind == dpDecimal || kind == dpPrice || kind == dpCurrency) {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        return !ok || v == 0;
    }
    return false;
}

// Text that does not parse as a number yields 0, so callers that must tell a blank from a zero
// have to look at the text as well.
double CellNumber(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0;
}

// A number cell as the grid shows it: an empty cell, or a zero in a column that hides zeros,
// prints empty.
QVariant PrintedNumber(const QString& text, const TGridCol& column)
{
    // The blank test is separate because CellNumber gives 0 for a blank too. With ShowZero set,
    // "0" prints as 0 but "" still gives a null value; without it both give null.
    const double value = CellNumber(text);
    if (text.trimmed().isEmpty() || (value == 0 && !column.ShowZero))
        return {};
    return value;
}

// Chooses the field type from the column's data type first and from its name second, so a number
// column stays a float whatever it is called.
TFieldDef FieldFor(const QString& name, TDataTypePro kind)
{
    if (IsNumberKind(kind))
        return {name, TFieldType::ftFloat, 0};
    if (name.contains(QStringLiteral("序列号")) || name.contains(QStringLiteral("电子监管码")))
        return {name, TFieldType::ftString, 0};  // a memo: no length limit
    return {name, TFieldType::ftString, 256};
}

QString Caf(const TGridCol* col) { return col->CaptionAsFieldName(QString()).trimmed(); }

// 1 + the columns of the same upper caption standing before the first column of this column's
// print name.
int SizeNumber(const IPrintableGrid& grid, int position)
{
    // For three columns under one upper caption with print names S, M and L, the results are 1, 2
    // and 3. The scan stops at the first column with the same print name, so two columns sharing a
    // print name get the same number and GridColumnFieldNames has to tell them apart.
    const TGridCol* col = grid.PrintCol(position);
    const QString group = Caf(col);
    const QString name = col->PrintFieldName(QString());
    int n = 1;
    for (int p = grid.PrintFixCols(); p < grid.PrintColCount(); ++p) {
        const TGridCol* other = grid.PrintCol(p);
        if (other->PrintFieldName(QString()) == name)
            break;
        if (Caf(other) == group)
            ++n;
    }
    return n;
}

// One goods field of a detail set: Name is the UTF-8 field name templates see, Source the column
// of the goods packet it is read from, and Size the string length, 0 where none applies.
struct GoodsField {
    const char* Name;
    TFieldType Type;
    int Size;
    const char* Source;
};

// BuildGridDataSet declares fields in this order and AppendGoods fills values in this order, so a
// new entry needs no change elsewhere as long as both keep walking the whole table with the same
// photo test.
const GoodsField kGoodsFields[] = {
    {"W商品全名", TFieldType::ftString, 100, "LongName"},
    {"W商品简称", TFieldType::ftString, 30, "ShortName"},
    {"W商品编号", TFieldType::ftString, 30, "CodeName"},
    {"W英文名称", TFieldType::ftString, 100, "EnglishName"},
    {"W商品规格", TFieldType::ftString, 120, "Standard"},
    {"W商品型号", TFieldType::ftString, 120, "WareType"},
    {"W商品图号", TFieldType::ftString, 30, "TrueCode"},
    {"W商品条码", TFieldType::ftString, 120, "BarCode"},
    {"W商品产地", TFieldType::ftString, 80, "ProducingArea"},
    {"W商品品牌", TFieldType::ftString, 30, "BrandName"},
    {"W商品等级", TFieldType::ftString, 30, "Levels"},
    {"W基本单位", TFieldType::ftString, 8, "Unit1"},
    {"W辅助单位", TFieldType::ftString, 8, "Unit2"},
    {"W单位关系", TFieldType::ftFloat, 0, "UnitRate1"},
    {"W质保期（天）", TFieldType::ftFloat, 0, "UsefulLifeDay"},
    {"W商品图片", TFieldType::ftBlob, 0, "UserImage"},
    {"W生产企业", TFieldType::ftString, 100, "Manufacture"},
    {"W原厂编码", TFieldType::ftString, 30, "OCodeName"},
    {"W商品备注", TFieldType::ftString, 1000, "Memo"},
    {"W零售价（元）", TFieldType::ftFloat, 0, "PriceRetail"},
    {"W预设售价1", TFieldType::ftFloat, 0, "prepPrice1"}, {"W预设售价2", TFieldType::ftFloat, 0, "prepPrice2"},
    {"W预设售价3", TFieldType::ftFloat, 0, "prepPrice3"}, {"W预设售价4", TFieldType::ftFloat, 0, "prepPrice4"},
    {"W预设售价5", TFieldType::ftFloat, 0, "prepPrice5"}, {"W预设售价6", TFieldType::ftFloat, 0, "prepPrice6"},
    {"W会员价1", TFieldType::ftFloat, 0, "MemberPrice1"}, {"W会员价2", TFieldType::ftFloat, 0, "MemberPrice2"},
    {"W会员价3", TFieldType::ftFloat, 0, "MemberPrice3"},
    {"W自定义1", TFieldType::ftString, 100, "CustomField1"}, {"W自定义2", TFieldType::ftString, 100, "CustomField2"},
    {"W自定义3", TFieldType::ftString, 100, "CustomField3"}, {"W自定义4", TFieldType::ftString, 100, "CustomField4"},
    {"W自定义5", TFieldType::ftString, 100, "CustomField5"}, {"W自定义6", TFieldType::ftString, 100, "CustomField6"},
    {"W自定义7", TFieldType::ftString, 100, "CustomField7"}, {"W自定义8", TFieldType::ftString, 100, "CustomField8"},
    {"W自定义9", TFieldType::ftString, 100, "CustomField9"}, {"W自定义10", TFieldType::ftString, 100, "CustomField10"},
};

bool IsPhotoField(const GoodsField& f) { return f.Type == TFieldType::ftBlob; }

// The goods id of a row: the first 25 bytes of the linked grid's cell at position 1, when the
// linked grid prints and that column is one of its printed ones.
QString GoodsIdOf(const IPrintableGrid& grid, int row)
{
    // An empty id is the answer for every failed condition, and AppendGoods then writes empty
    // goods fields. The linked grid may have fewer rows than the main one, hence the row check
    // before the cell is read.
    const IPrintableGrid* link = grid.PrintLinkGrid();
    if (!link || link->PrintFlagValue() != 1 || link->PrintColCount() < 2)
        return {};
    const TGridCol* col = link->PrintCol(1);
    if (col->PrintFieldName(QString()).isEmpty() || col->PrintFlag != 1 || row >= link->PrintRowCount())
        return {};
    return GbkLeft(link->PrintCell(1, row), 25);
}

// Where one grid-derived field gets its value. Grid is not owned and points to either the main or
// the linked grid; Number selects conversion through PrintedNumber instead of plain text.
struct Source {
    const IPrintableGrid* Grid;
    int Position;
    bool Number;
};

}  // namespace

int ControlTag(const QWidget* control) { return control->property("Tag").toInt(); }

// Decides whether a control takes part in printing. A control is dropped when it or a parent below
// the window is explicitly hidden or carries a hiding Tag.
bool IsPrintableControl(const QWidget* control, const QWidget* window)
{
    // These tags win over everything below: such a control prints even when it is hidden or sits
    // on a hidden panel.
    const int tag = ControlTag(control);
    if (tag == 102 || tag == 112 || tag == 113)
        return true;
    // The window itself may not be on screen yet (printing a window built for it); its own
    // Tag still counts.
    for (const QWidget* w = control; w && w != window; w = w->parentWidget())
        if (w->isHidden() || TagHides(ControlTag(w)))
            return false;
    return !window || !TagHides(ControlTag(window));
}

// The inner-part test keeps the line edit of a combo box or date picker from being collected a
// second time beside its owner.
bool IsEditControl(const QWidget* c)
{
    return (qobject_cast<const QLineEdit*>(c) || qobject_cast<const QPlainTextEdit*>(c)
            || qobject_cast<const QTextEdit*>(c)) && !IsInnerPart(c);
}
bool IsComboControl(const QWidget* c) { return qobject_cast<const QComboBox*>(c); }
bool IsDateControl(const QWidget* c) { return qobject_cast<const QDateTimeEdit*>(c); }
// Labels with these tags hold data and become fields of the master record; the remaining labels
// are captions.
bool IsValueLabel(const QWidget* c)
{
    const int tag = ControlTag(c);
    return qobject_cast<const QLabel*>(c) && (tag == 88 || tag == 113);
}
bool IsCaptionLabel(const QWidget* c) { return qobject_cast<const QLabel*>(c) && !IsValueLabel(c); }

QList<QWidget*> WindowComponents(QWidget* window)
{
    // A grid's own parts (its editor, its hidden linked grid) are not controls of the window.
    QList<QWidget*> controls;
    // The search is recursive, so controls on nested panels are found. Only the parents of a
    // widget are tested, which keeps the grid itself in the list while its children drop out.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        bool insideGrid = false;
        for (QWidget* p = w->parentWidget(); p && p != window && !insideGrid; p = p->parentWidget())
            insideGrid = dynamic_cast<TStringExGrid*>(p) || dynamic_cast<IPrintableGrid*>(p);
        if (!insideGrid)
            controls.append(w);
    }
    return controls;
}

// Gives null for a control that is not a grid, which lets callers run it over all window
// components. A TStringExGrid is reached through its TStringGridPrint, so that case is tried
// before the direct cast.
IPrintableGrid* PrintableGridOf(QWidget* control)
{
    if (auto* grid = dynamic_cast<TStringExGrid*>(control))
        return TStringGridPrint::Of(grid);
    return dynamic_cast<IPrintableGrid*>(control);
}

// Finds the field name by position on screen. A check box names itself by its own text; other
// controls take the first matching label, or an empty name when none fits.
QString ControlFieldName(const QWidget* control, const QWidget* window)
{
    if (const auto* box = qobject_cast<const QCheckBox*>(control))
        return box->text();
    const QRect g = control->geometry();
    for (QWidget* w : const_cast<QWidget*>(window)->findChildren<QWidget*>()) {
        const auto* label = qobject_cast<const QLabel*>(w);
        // Geometry is relative to the parent, so only labels sharing the control's parent can be
        // compared. A label tagged 1013 never serves as a name.
        if (!label || w == control || ControlTag(w) == 1013 || !IsPrintableControl(w, window)
            || w->parentWidget() != control->parentWidget())
            continue;
        // The label must end 0 to 4 pixels before the control and their centres may differ by 1 at
        // most. A label at left 10 with width 60 ends at 70, so a control at left 73 has a gap of
        // 3 and matches, while one at 75 does not.
        const int gap = g.left() - (w->geometry().left() + w->geometry().width());
        const int centre = CentreOf(control) - CentreOf(w);
        if (gap >= 0 && gap <= 4 && centre >= -1 && centre <= 1)
            return label->text();
    }
    return {};
}

// Builds a packet with a single row, one string field per named control plus the operator's name.
// Controls without a name are skipped; a name used twice makes the whole result null.
std::unique_ptr<TDataPacket> BuildMasterData(QWidget* window, const QString& operatorName)
{
    auto ds = std::make_unique<TDataPacket>();
    QVector<QVariant> row;
    QSet<QString> names;
    for (QWidget* w : WindowComponents(window)) {
        const bool kind = IsEditControl(w) || IsComboControl(w) || IsDateControl(w)
                          || qobject_cast<QCheckBox*>(w) || IsValueLabel(w);
        if (!kind || !IsPrintableControl(w, window))
            continue;
        const QString name = ControlFieldName(w, window).trimmed();
        if (name.isEmpty())
            continue;
        // Names are compared without regard to case, so "Memo" and "memo" clash.
        if (names.contains(name.toLower()))
            return nullptr;
        names.insert(name.toLower());
        QString value;
        if (auto* e = qobject_cast<QLineEdit*>(w))
            value = e->text();
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
            value = p->toPlainText();
        else if (auto* t = qobject_cast<QTextEdit*>(w))
            value = t->toPlainText();
        else if (auto* l = qobject_cast<QLabel*>(w))
            value = l->text();
        else if (auto* b = qobject_cast<QCheckBox*>(w))
            value = b->isChecked() ? QStringLiteral("√") : QStringLiteral("　");
        else if (auto* c = qobject_cast<QComboBox*>(w))
            value = c->currentText();
        else if (auto* d = qobject_cast<QDateTimeEdit*>(w))
            value = d->date().toString(QStringLiteral("yyyy-MM-dd"));
        // Field and value are appended together to keep them aligned. The value is cut to the
        // declared 1000, counted in GBK bytes rather than characters.
        ds->Fields.append({name, TFieldType::ftString, 1000});
        row.append(GbkLeft(value, 1000));
    }
    // The operator field is added under this fixed name, so a control already using it counts as a
    // duplicate as well.
    if (names.contains(QStringLiteral("操作员")))
        return nullptr;
    ds->Fields.append({QStringLiteral("操作员"), TFieldType::ftString, 100});
    row.append(GbkLeft(operatorName, 100));
    ds->Rows.append(row);
    return ds;
}

// Longer field names are cut (in GBK bytes).
constexpr int kMaxFieldNameBytes = 31;

// The name a column prints under before names are made unique: its caption, a size column's group
// and number, or a long caption cut with the grid's running number.
static QString OwnColumnFieldName(const IPrintableGrid& grid, int position, int& shortened)
{
    // An empty result means the column gets no field. System id columns and columns without a
    // print name end up that way.
    const TGridCol* col = grid.PrintCol(position);
    const QString base = col->PrintFieldName(QString()).trimmed();
    if (col->IsSystemID || base.isEmpty())
        return {};
    if (!col->SaveColCustom)
        return Caf(col) + QString::number(SizeNumber(grid, position));
    // A caption of 40 bytes is cut to at most 29 and gets "~1", which makes 31. The counter runs
    // over the whole grid, so two long captions with the same beginning still differ.
    if (GbkByteLength(base) > kMaxFieldNameBytes)
        return GbkLeft(base, kMaxFieldNameBytes - 2) + QLatin1Char('~') + QString::number(++shortened);
    return base;
}

// The name with a number after it, cut so that it stays within the field name length.
static QString NumberedName(const QString& name, int number)
{
    // With a name of 31 bytes and the number 2, the name is cut to 30 bytes before the digit is
    // added.
    const QString suffix = QString::number(number);
    return GbkLeft(name, kMaxFieldNameBytes - int(suffix.size())) + suffix;
}

// Returns one name per grid position, with fixed and unprinted columns left empty so that callers
// can index by position. The first column of a name keeps it and later ones are numbered from 2.
QStringList GridColumnFieldNames(const IPrintableGrid& grid)
{
    QStringList names(grid.PrintColCount());
    int shortened = 0;
    QSet<QString> taken;  // templates find fields without regard to case
    // All own names are collected before any number is given out, so a made-up name cannot take
    // one that a later column owns. Columns Qty, Qty, Qty2 become Qty, Qty3, Qty2.
    for (int p = grid.PrintFixCols(); p < grid.PrintColCount(); ++p) {
        names[p] = OwnColumnFieldName(grid, p, shortened);
        taken.insert(names[p].toLower());
    }
    QSet<QString> given;
    for (QString& name : names) {
        if (name.isEmpty())
            continue;
        if (given.contains(name.toLower())) {
            int number = 2;
            while (taken.contains(NumberedName(name, number).toLower()))
                ++number;
            name = NumberedName(name, number);
            // Recording the new name moves the next duplicate on: three columns called Qty become
            // Qty, Qty2 and Qty3.
            taken.insert(name.toLower());
        }
        given.insert(name.toLower());
    }
    return names;
}

// Pairs the size header set with the detail set of the same number; every other hint gets the name
// without a number.
QString SizeHeaderName(const QString& hint)
{
    if (hint == QStringLiteral("明细数据1"))
        return QStringLiteral("尺码表头1");
    if (hint == QStringLiteral("明细数据2"))
        return QStringLiteral("尺码表头2");
    return QStringLiteral("尺码表头");
}

// The goods fields of one record: copied from the goods record of the row when there is one,
// empty otherwise.
static void AppendGoods(QVector<QVariant>& row, const TGoodsDetails& goods, const QString& id)
{
    // A failed lookup, a row without an id and an unknown id all lead to -1. The fields are still
    // appended, as typed nulls, because the packet has already declared them.
    const int found = goods.Found && !id.isEmpty() ? goods.RowOf(id) : -1;
    for (const GoodsField& f : kGoodsFields) {
        if (IsPhotoField(f) && !goods.WithPhoto)
            continue;
        const QVariant v = found >= 0 ? goods.Value(found, f.Source) : QVariant();
        if (v.isNull())
            row.append(NullFieldValue(f.Type));
        else if (f.Type == TFieldType::ftFloat)
            row.append(v.toDouble());
        else if (f.Type == TFieldType::ftBlob)
            row.append(v.toByteArray());
        else
            row.append(v.toString());
    }
}

// Returns the first row whose SelfID equals the id exactly, or -1 when there is no such row or the
// packet has no SelfID column.
int TGoodsDetails::RowOf(const QString& selfID) const
{
    int f = -1;
    for (int i = 0; i < Goods.Fields.size() && f < 0; ++i)
        if (Goods.Fields[i].Name.compare(QLatin1String("SelfID"), Qt::CaseInsensitive) == 0)
            f = i;
    for (int r = 0; f >= 0 && r < Goods.Rows.size(); ++r)
        if (Goods.Rows[r].value(f).toString() == selfID)
            return r;
    return -1;
}

// A missing column or a row out of range gives an invalid value instead of failing, which
// AppendGoods treats as null.
QVariant TGoodsDetails::Value(int row, const char* field) const
{
    for (int i = 0; i < Goods.Fields.size(); ++i)
        if (Goods.Fields[i].Name.compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
            return Goods.Rows.value(row).value(i);
    return {};
}

TGoodsDetails LookUpGoods(const TFormPrintClass& job)
{
    TGoodsDetails goods;
    // Set before the early returns, because the photo field is declared and filled by this flag
    // even when the lookup brings nothing back.
    goods.WithPhoto = PrintShowWarePhoto();
    if (!job.Connection)
        return goods;
    AppServer* server = job.Connection->GetAppServer();
    // The last argument goes in as 0 and is read back after the call as the result code; a
    // negative one leaves Found false.
    QVariantList args{QString(kInventoryOwnerId), QString(kInventoryOwnerId), QStringLiteral("P"),
                      job.PrintID.WareIDList, 0};
    server->CallByName(QStringLiteral("PrintQueryBasicInfo"), args);
    if (args.value(4).toInt() < 0)
        return goods;
    // This request carries no ids of its own, so the query call with the id list has to come
    // before it.
    goods.Goods = DecodeDataPacket(
        server->AS_DataRequest(QStringLiteral("BasicProvider"), QVariant()).toByteArray());
    goods.Found = true;
    return goods;
}

// Builds the detail set of one grid: its own columns, then those of the linked grid, then the
// goods fields when goods is given. A null goods means no goods fields at all, whereas a lookup
// without result gives the fields with empty values.
std::unique_ptr<TDataPacket> BuildGridDataSet(const IPrintableGrid& grid, const TGoodsDetails* goods)
{
    auto ds = std::make_unique<TDataPacket>();
    QList<Source> sources;
    const QStringList names = GridColumnFieldNames(grid);
    for (int p = grid.PrintFixCols(); p < grid.PrintColCount(); ++p) {
        const QString& name = names[p];
        if (name.isEmpty())
            continue;
        const TGridCol* col = grid.PrintCol(p);
        // Size columns are floats whatever their data type says; the type of the others comes from
        // FieldFor.
        const TFieldDef def = col->SaveColCustom ? FieldFor(name, col->DataTypePro())
                                                 : TFieldDef{name, TFieldType::ftFloat, 0};
        ds->Fields.append(def);
        sources.append({&grid, p, def.DataType == TFieldType::ftFloat});
    }
    const IPrintableGrid* link = grid.PrintLinkGrid();
    // The linked grid must be flagged for printing as a whole, and then each of its columns
    // separately.
    if (link && link->PrintFlagValue() == 1) {
        for (int p = 0; p < link->PrintColCount(); ++p) {
            const TGridCol* col = link->PrintCol(p);
            const QString name = col->PrintFieldName(QString()).trimmed();
            if (name.isEmpty() || col->PrintFlag != 1)
                continue;
            const TFieldDef def = FieldFor(name, col->DataTypePro());
            ds->Fields.append(def);
            sources.append({link, p, def.DataType == TFieldType::ftFloat});
        }
    }
    if (goods)
        for (const GoodsField& f : kGoodsFields)
            if (!IsPhotoField(f) || goods->WithPhoto)
                ds->Fields.append({QString::fromUtf8(f.Name), f.Type, f.Size});
    if (ds->Fields.isEmpty())
        return nullptr;

    // Rows are judged by columns 1 to 8 only, or fewer in a narrow grid: with 5 columns, 1 to 4
    // are examined. Content further right does not make a row print.
    const int probe = qMin(9, grid.PrintColCount());
    for (int r = 1; r < grid.PrintRowCount(); ++r) {
        bool taken = false;
        for (int p = 1; p < probe && !taken; ++p)
            taken = !IsEmptyCell(grid.PrintCell(p, r), grid.PrintCol(p)->DataTypePro());
        // A row holding nothing but zeros in number columns is dropped here, unless the grid asks
        // for its empty rows. Row 0 is not data, so the loop starts at 1.
        if (!taken && !grid.PrintEmptyRows())
            continue;
        QVector<QVariant> row;
        row.reserve(sources.size());
        for (const Source& s : sources) {
            // The linked grid can be shorter than the main grid. Its fields then get an empty text
            // or a null number, so the row keeps its full length.
            const bool inside = r < s.Grid->PrintRowCount();
            const QString text = inside ? s.Grid->PrintCell(s.Position, r) : QString();
            row.append(s.Number ? PrintedNumber(text, *s.Grid->PrintCol(s.Position)) : QVariant(text));
        }
        if (goods)
            AppendGoods(row, *goods, GoodsIdOf(grid, r));
        ds->Rows.append(row);
    }
    return ds;
}

// Builds a one-row set with the size captions of the first size group, or null when the grid has
// no size column. Other groups are left out.
std::unique_ptr<TDataPacket> BuildSizeHeaderDataSet(const IPrintableGrid& grid)
{
    int first = -1;
    for (int p = grid.PrintFixCols(); p < grid.PrintColCount() && first < 0; ++p)
        if (!grid.PrintCol(p)->SaveColCustom)
            first = p;
    if (first < 0)
        return nullptr;
    const QString group = Caf(grid.PrintCol(first));
    auto ds = std::make_unique<TDataPacket>();
    QVector<QVariant> row;
    const QStringList names = GridColumnFieldNames(grid);
    for (int p = grid.PrintFixCols(); p < grid.PrintColCount(); ++p) {
        const TGridCol* col = grid.PrintCol(p);
        if (Caf(col) != group || col->PrintFieldName(QString()).isEmpty())
            continue;
        // The field carries the same name as the size column in the detail set, so a template can
        // match a header with its figures. The value is the print name built with line breaks.
        ds->Fields.append({names[p], TFieldType::ftString, 256});
        row.append(col->PrintFieldName(QStringLiteral("\r\n")));
    }
    ds->Rows.append(row);
    return ds;
}

// Fills the report's data sets in a fixed order. The master set is added even when BuildMasterData
// gave null for a duplicate name.
void BuildDataLists(TFormPrintClass& job, TPrintReport& report)
{
    report.DataSets.Add(QStringLiteral("主项数据"), BuildMasterData(job.Window, job.PrintID.OperatorName));
    for (auto& [name, dataSet] : BuildInfoDataSets(job))
        report.DataSets.Add(name, std::move(dataSet));
    // Bar-code printing takes no detail sets from the window's grids; the master, info and extra
    // sets are still added.
    if (job.FormMode != fmBarCode) {
        for (QWidget* w : WindowComponents(job.Window)) {
            IPrintableGrid* grid = PrintableGridOf(w);
            if (!grid || w->objectName().isEmpty() || !IsPrintableControl(w, job.Window))
                continue;
            // The lookup runs again for each printable grid with the job's same id list. The
            // result lives only for this pass, which is enough because BuildGridDataSet copies the
            // values it needs.
            const TGoodsDetails goods = PrintShowWareInfo() ? LookUpGoods(job) : TGoodsDetails();
            if (auto data = BuildGridDataSet(*grid, PrintShowWareInfo() ? &goods : nullptr))
                report.DataSets.Add(grid->PrintHint(), std::move(data));
            if (auto header = BuildSizeHeaderDataSet(*grid))
                report.DataSets.Add(SizeHeaderName(grid->PrintHint()), std::move(header));
        }
    }
    // Null entries are skipped, but an entry whose data set is missing or not active is still
    // added under its name with a null packet.
    for (const TPrintDataSet* extra : job.ExtraDataSets)
        if (extra)
            report.DataSets.Add(extra->Name, extra->DataSet && extra->DataSet->Active()
                                                 ? std::make_unique<TDataPacket>(extra->DataSet->Data())
                                                 : nullptr);
}
