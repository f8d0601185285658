#pragma once
// The template designer: shows the attached report's document, lets the operator select, move
// and resize cells and lines, add fields of the report's datasets, delete cells and lines, edit a
// cell's text, and save the document to the report's file. Fields bound to names the data does
// not have are listed beside the document.
#include <QDialog>
#include <QWidget>
#include <functional>

#include "controls/print/PrintTemplate.h"

class QCheckBox;
class QComboBox;
class QSpinBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class TPrintReport;

class TReportCanvas : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMargin = 10;
    explicit TReportCanvas(QWidget* parent = nullptr);

    void SetDocument(TReportDocument* doc);
    TReportDocument* Document() const { return doc_; }
    // The cell under a point of the canvas; false when there is none.
    bool CellAt(QPoint point, TCellPos& pos) const;
    QRect CellRect(TCellPos pos) const;
    int LineTop(int line) const;
    void UpdateSize();

signals:
    void SelectionChanged();
    void DocumentChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Drag { None, Move, Width, Height };
    TCellPos DropPosition(QPoint point) const;

    TReportDocument* doc_ = nullptr;
    Drag drag_ = Drag::None;
    TCellPos dragCell_;
    int dragLine_ = -1;
    QPoint pressPoint_;
    int startSize_ = 0;
};

class TfrmDesignel : public QDialog {
    Q_OBJECT

public:
    explicit TfrmDesignel(QWidget* parent = nullptr);

    // The report shown and edited; none detaches it.
    void AttachReport(TPrintReport* report);
    TPrintReport* Report() const { return report_; }
    void ClearSelection();
    // Saves the document to the report's file; false (after a message) when it cannot.
    bool SaveReport();
    // Inserts a cell with "=" + field after the selected cell, or on a new last line.
    void AddField(const QString& field);
    void DeleteSelected();
    void RefreshUnbound();

    TReportCanvas* ReportCanvas;
    QScrollArea* ScrollBox;
    QListWidget* lstUnboundFields;
    QComboBox* cbxFields;
    QLineEdit* edtCellText;
    QComboBox* cbxBand;  // the band of the selected cell's line
    QSpinBox* spnFontSize;
    QCheckBox* chkBold;
    QComboBox* cbxAlign;
    QCheckBox* chkFrame;  // all four sides of the selected cell
    QPushButton* btnSave;
    QPushButton* btnAddField;
    QPushButton* btnDeleteField;
    QPushButton* btnAddLine;
    QPushButton* btnDeleteLine;
    QPushButton* btnClose;

private:
    void SelectionChanged();
    void CellTextEdited(const QString& text);
    // Applies an edit to the selected cell, when there is exactly one.
    void EditSelected(const std::function<void(TReportCell&, TCellPos)>& edit);

    TPrintReport* report_ = nullptr;
};
