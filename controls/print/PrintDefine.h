#pragma once
// Types shared by the print menu, the print job and the print data: the kind of window printed,
// what the window tells the job about its document, and the named datasets a window adds.
#include <QString>
#include <QVector>
#include <functional>

class QObject;
class TClientDataSet;

enum TFormMode {
    fmBill = 0,     // a document: dotted rules in the grid body, framed field cells
    fmQuery = 1,    // a list or query window
    fmInfo = 2,     // an information sheet: label layout
    fmBarCode = 3,  // bar-code printing: no grid data, the bar-code template
};

struct TPrintIDInfo {
    QString UnitID;        // at most 25 bytes; business unit of the document
    QString EmployeeID;    // at most 25 bytes
    qint32 DocID1 = 0;
    qint32 DocID2 = 0;
    qint32 DocID3 = 0;
    qint32 DocID4 = 0;
    QString OperatorName;  // at most 25 bytes; printed as 操作员
    QString WareIDList;    // goods ids of the document
    int RowsPerPage = 0;   // detail records a printed page holds; 0 lets the template's heights decide
};

// One named dataset a window hands to its print job. The dataset is not owned: freeing the entry
// leaves it alone. Templates address it by Name; the job prints the rows it holds when the job
// starts.
class TPrintDataSet {
public:
    TPrintDataSet() = default;
    TPrintDataSet(TClientDataSet* dataSet, const QString& name) : DataSet(dataSet), Name(name) {}
    TClientDataSet* DataSet = nullptr;
    QString Name;
};

using TPrintDataSets = QVector<TPrintDataSet*>;

using TBeforePrintEvent = std::function<void(QObject* sender, bool& canPrint)>;
using TAfterPrintEvent = std::function<void(QObject* sender, bool succeePrint)>;

// Print actions of a job.
enum TPrintAction { paPrint = 0, paPreview = 1, paDesign = 2, paRestore = 3 };
