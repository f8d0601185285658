#pragma once
// What every basic-information card shares: its modes, the record it works on, the opening
// steps, the full-name check, the save status messages, the keys and the Escape question. Each
// kind's card (employees, departments, areas, settlement methods, projects, business units) lays
// out its boxes, fills them from the caller's row and sends them to the server.
#include "shell/BaseEditForm.h"

#include <QHash>
#include <functional>

class QPlainTextEdit;
class QPushButton;
class TClientDataSet;
class TExEdit;

class TfrmAccBasicCard : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmAccBasicCard(QWidget* owner, QChar kind);

    // Mode letters: "F" add at the top level, "A" add beside the row, "S" add below the row,
    // "M" change the row, "R" show the row read only.
    QChar Mode = QLatin1Char('F');
    int RecNo = 1;
    int CopyFlag = 0;
    TClientDataSet* DataSet = nullptr;
    int ModifyFlag = 0;   // 1 when saving changes the record
    QString RecordId;     // the parent to add below, or the record's own SelfID
    bool Result = false;  // saved

    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // The opening steps, then the card modally; the result.
    bool Execute();
    void OkButtonClick();
    void CancelButtonClick();

protected:
    // The kind's boxes: the full name checked before saving, the mnemonic code filled from it.
    virtual TExEdit* FullNameEdit() const = 0;
    virtual TExEdit* PinyinEdit() const = 0;
    virtual void FillFromRow() = 0;
    // Every box and memo read only and the OK button disabled; cards disable more.
    virtual void MakeReadOnly();
    // Sends the boxes to the server; the status (0 or more saved).
    virtual int SaveToServer() = 0;
    // The message of a refusing status; empty for a silent one.
    virtual QString StatusText(int status) const;

    // The text of a field of the caller's row ("" when the dataset has no such field).
    QString Field(const char* name) const;
    // The mnemonic code to send: the box's text, or the full name's pinyin initials.
    QString PinyinCode() const;
    // Chooses one record of the kind in the selector: its SelfID into id, its full name into the
    // box. False when nothing was chosen.
    static bool ChooseRecord(QChar kind, QString& id, TExEdit* box);
    // A box whose button and Enter key choose a related record.
    void MakeChooser(TExEdit* box, std::function<void()> choose);
    // The OK and cancel buttons at the bottom right of a card of that size.
    void PlaceButtons(int width, int height);

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QChar Kind;

private:
    bool PrepareFromRow();
    QHash<QObject*, std::function<void()>> choosers_;
    bool Save();
    void EscapeInBox();
};

// The cards of records that carry only a full name, a code, a mnemonic code and a memo
// (departments, areas, settlement methods; projects add two boxes).
class TfrmAccBasicSimpleCard : public TfrmAccBasicCard {
    Q_OBJECT
public:
    TExEdit* EditName;
    TExEdit* EditCode;
    TExEdit* EditPiyi;
    QPlainTextEdit* EditMemo;

protected:
    // The four boxes with the kind's captions and lengths; the card is width wide and leaves
    // extraHeight pixels above the memo for boxes of its own.
    TfrmAccBasicSimpleCard(QWidget* owner, QChar kind, const char* name, const QString& caption,
                           const QString& nameCaption, int nameLength, const QString& codeCaption,
                           int codeLength, int extraHeight = 0);
    TExEdit* FullNameEdit() const override { return EditName; }
    TExEdit* PinyinEdit() const override { return EditPiyi; }
    void FillFromRow() override;
    // The stored procedures that add and change a record of the kind (departments, settlement
    // methods, projects) with the card's texts.
    int SaveToServer() override;
    virtual QList<QPair<const char*, QString>> Texts() const;
    const char* AddProcedure = nullptr;
    const char* ChangeProcedure = nullptr;
    // The top of the boxes a card adds below the mnemonic code.
    static constexpr int kExtraTop = 102;
};

// Hands the caller's arguments to the card and runs it; true when it saved.
bool RunCard(TfrmAccBasicCard& card, int recNo, int copyFlag, QChar mode, TClientDataSet* dataSet);

// The stored-procedure save of the department, settlement and project cards: the procedure
// with the record id under @ParentID (adding) or @SelfID (changing) and the named texts; its
// return value.
int SaveThroughProcedure(const QString& procedure, bool modify, const QString& recordId,
                         const QList<QPair<const char*, QString>>& texts);
