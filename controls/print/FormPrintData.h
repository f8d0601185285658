#pragma once
// The datasets that describe a window being printed, built from its controls: one master record
// from its edit boxes, combo boxes, date pickers, check boxes and value labels ("主项数据"), one
// dataset per printable grid (under the grid's hint) and a size-header dataset for a grid with
// size columns. The default template uses the same names, so it always matches the data.
#include <QList>
#include <QString>
#include <memory>

#include "platform/DataPacket.h"

#include <QVariant>

class QWidget;
class IPrintableGrid;
class TFormPrintClass;
class TPrintReport;

// A control's Tag, kept as its "Tag" property.
int ControlTag(const QWidget* control);

bool IsPrintableControl(const QWidget* control, const QWidget* window);
// The caption of the label just left of the control, or a check box's own caption.
QString ControlFieldName(const QWidget* control, const QWidget* window);

// The window's controls in component order (creation order, depth first).
QList<QWidget*> WindowComponents(QWidget* window);
// The grid behind a control, or null.
IPrintableGrid* PrintableGridOf(QWidget* control);

// Kinds of control that give a master field.
bool IsEditControl(const QWidget* control);       // edit boxes and memos
bool IsComboControl(const QWidget* control);
bool IsDateControl(const QWidget* control);
bool IsCaptionLabel(const QWidget* control);      // a label that is not a value label
bool IsValueLabel(const QWidget* control);        // a label whose Tag is 88 or 113

// Null when two fields of the window have the same name (the master data is then impossible).
std::unique_ptr<TDataPacket> BuildMasterData(QWidget* window, const QString& operatorName);
// The goods records of a document (what the server gives for its goods ids), found by SelfID.
// Set only when goods details are to be printed; Found is false when the lookup failed.
struct TGoodsDetails {
    bool Found = false;
    bool WithPhoto = false;
    TDataPacket Goods;
    int RowOf(const QString& selfID) const;  // -1 when absent
    QVariant Value(int row, const char* field) const;
};
// Asks the server once for the job's goods (PrintQueryBasicInfo).
TGoodsDetails LookUpGoods(const TFormPrintClass& job);

// With goods details, the goods fields follow the grid's own.
std::unique_ptr<TDataPacket> BuildGridDataSet(const IPrintableGrid& grid,
                                              const TGoodsDetails* goods = nullptr);
std::unique_ptr<TDataPacket> BuildSizeHeaderDataSet(const IPrintableGrid& grid);

// The field name each grid column prints under, by position ("" for a column that is not printed).
// Templates find a field by its trimmed name without regard to case, so a name an earlier column
// already has ("行次　" after "行次") takes the lowest free number after it ("行次2"); unique
// names stay as they are.
QStringList GridColumnFieldNames(const IPrintableGrid& grid);
// The size-header dataset's name for a grid hint.
QString SizeHeaderName(const QString& hint);

// Builds and registers every dataset of the job in the report: master, information, grids, size
// headers, then the job's extra datasets.
void BuildDataLists(TFormPrintClass& job, TPrintReport& report);
