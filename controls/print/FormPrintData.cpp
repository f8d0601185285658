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
#include "platform/Gbk.h"

namespace {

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
    const QWidget* parent = w->parentWidget();
    return parent && (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent)
                      || w->objectName().startsWith(QLatin1String("qt_")));
}

bool IsNumberKind(TDataTypePro kind)
{
    return kind == dpDecimal || kind == dpPrice || kind == dpCurrency;
}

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

double CellNumber(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0;
}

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

struct Source {
    const IPrintableGrid* Grid;
    int Position;
    bool Number;
};

}  // namespace

int ControlTag(const QWidget* control) { return control->property("Tag").toInt(); }

bool IsPrintableControl(const QWidget* control, const QWidget* window)
{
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

bool IsEditControl(const QWidget* c)
{
    return (qobject_cast<const QLineEdit*>(c) || qobject_cast<const QPlainTextEdit*>(c)
            || qobject_cast<const QTextEdit*>(c)) && !IsInnerPart(c);
}
bool IsComboControl(const QWidget* c) { return qobject_cast<const QComboBox*>(c); }
bool IsDateControl(const QWidget* c) { return qobject_cast<const QDateTimeEdit*>(c); }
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
    for (QWidget* w : window->findChildren<QWidget*>()) {
        bool insideGrid = false;
        for (QWidget* p = w->parentWidget(); p && p != window && !insideGrid; p = p->parentWidget())
            insideGrid = dynamic_cast<TStringExGrid*>(p) || dynamic_cast<IPrintableGrid*>(p);
        if (!insideGrid)
            controls.append(w);
    }
    return controls;
}

IPrintableGrid* PrintableGridOf(QWidget* control)
{
    if (auto* grid = dynamic_cast<TStringExGrid*>(control))
        return TStringGridPrint::Of(grid);
    return dynamic_cast<IPrintableGrid*>(control);
}

QString ControlFieldName(const QWidget* control, const QWidget* window)
{
    if (const auto* box = qobject_cast<const QCheckBox*>(control))
        return box->text();
    const QRect g = control->geometry();
    for (QWidget* w : const_cast<QWidget*>(window)->findChildren<QWidget*>()) {
        const auto* label = qobject_cast<const QLabel*>(w);
        if (!label || w == control || ControlTag(w) == 1013 || !IsPrintableControl(w, window)
            || w->parentWidget() != control->parentWidget())
            continue;
        const int gap = g.left() - (w->geometry().left() + w->geometry().width());
        const int centre = CentreOf(control) - CentreOf(w);
        if (gap >= 0 && gap <= 4 && centre >= -1 && centre <= 1)
            return label->text();
    }
    return {};
}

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
        ds->Fields.append({name, TFieldType::ftString, 1000});
        row.append(GbkLeft(value, 1000));
    }
    if (names.contains(QStringLiteral("操作员")))
        return nullptr;
    ds->Fields.append({QStringLiteral("操作员"), TFieldType::ftString, 100});
    row.append(GbkLeft(operatorName, 100));
    ds->Rows.append(row);
    return ds;
}

QString GridColumnFieldName(const IPrintableGrid& grid, int position, int& shortened)
{
    const TGridCol* col = grid.PrintCol(position);
    const QString base = col->PrintFieldName(QString()).trimmed();
    if (col->IsSystemID || base.isEmpty())
        return {};
    if (!col->SaveColCustom)
        return Caf(col) + QString::number(SizeNumber(grid, position));
    if (GbkByteLength(base) > 31)
        return GbkLeft(base, 29) + QLatin1Char('~') + QString::number(++shortened);
    return base;
}

QString SizeHeaderName(const QString& hint)
{
    if (hint == QStringLiteral("明细数据1"))
        return QStringLiteral("尺码表头1");
    if (hint == QStringLiteral("明细数据2"))
        return QStringLiteral("尺码表头2");
    return QStringLiteral("尺码表头");
}

std::unique_ptr<TDataPacket> BuildGridDataSet(const IPrintableGrid& grid)
{
    auto ds = std::make_unique<TDataPacket>();
    QList<Source> sources;
    int shortened = 0;
    for (int p = grid.PrintFixCols(); p < grid.PrintColCount(); ++p) {
        const QString name = GridColumnFieldName(grid, p, shortened);
        if (name.isEmpty())
            continue;
        const TGridCol* col = grid.PrintCol(p);
        const TFieldDef def = col->SaveColCustom ? FieldFor(name, col->DataTypePro())
                                                 : TFieldDef{name, TFieldType::ftFloat, 0};
        ds->Fields.append(def);
        sources.append({&grid, p, def.DataType == TFieldType::ftFloat});
    }
    const IPrintableGrid* link = grid.PrintLinkGrid();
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
    if (ds->Fields.isEmpty())
        return nullptr;

    const int probe = qMin(9, grid.PrintColCount());
    for (int r = 1; r < grid.PrintRowCount(); ++r) {
        bool taken = false;
        for (int p = 1; p < probe && !taken; ++p)
            taken = !IsEmptyCell(grid.PrintCell(p, r), grid.PrintCol(p)->DataTypePro());
        if (!taken)
            continue;
        QVector<QVariant> row;
        row.reserve(sources.size());
        for (const Source& s : sources) {
            const bool inside = r < s.Grid->PrintRowCount();
            const QString text = inside ? s.Grid->PrintCell(s.Position, r) : QString();
            row.append(s.Number ? QVariant(CellNumber(text)) : QVariant(text));
        }
        ds->Rows.append(row);
    }
    return ds;
}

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
    for (int p = grid.PrintFixCols(); p < grid.PrintColCount(); ++p) {
        const TGridCol* col = grid.PrintCol(p);
        if (Caf(col) != group || col->PrintFieldName(QString()).isEmpty())
            continue;
        ds->Fields.append({group + QString::number(SizeNumber(grid, p)), TFieldType::ftString, 256});
        row.append(col->PrintFieldName(QStringLiteral("\r\n")));
    }
    ds->Rows.append(row);
    return ds;
}

void BuildDataLists(TFormPrintClass& job, TPrintReport& report)
{
    report.DataSets.Add(QStringLiteral("主项数据"), BuildMasterData(job.Window, job.PrintID.OperatorName));
    for (auto& [name, dataSet] : BuildInfoDataSets(job))
        report.DataSets.Add(name, std::move(dataSet));
    if (job.FormMode != fmBarCode) {
        for (QWidget* w : WindowComponents(job.Window)) {
            IPrintableGrid* grid = PrintableGridOf(w);
            if (!grid || w->objectName().isEmpty() || !IsPrintableControl(w, job.Window))
                continue;
            if (auto data = BuildGridDataSet(*grid))
                report.DataSets.Add(grid->PrintHint(), std::move(data));
            if (auto header = BuildSizeHeaderDataSet(*grid))
                report.DataSets.Add(SizeHeaderName(grid->PrintHint()), std::move(header));
        }
    }
    for (const TPrintDataSet* extra : job.ExtraDataSets)
        if (extra)
            report.DataSets.Add(extra->Name, extra->DataSet && extra->DataSet->Active()
                                                 ? std::make_unique<TDataPacket>(extra->DataSet->Data())
                                                 : nullptr);
}
