#pragma once
// The summary-phrase library: the kinds on the left, the phrases of the kind chosen on the
// right, both kept on the server; a phrase is picked for a voucher line, or a typed text is
// expanded to the one phrase it names.
#include "shell/BaseEditForm.h"

class QPushButton;
class TClientDataSet;
class TStringExGrid;

class TS_AbstractFm : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TS_AbstractFm(QWidget* owner = nullptr);

    TStringExGrid *SGAbsKind, *SGAbstract;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn6, *BitBtn7, *BitBtn8, *bbYes, *bbCancel;
    TClientDataSet* QueryExDataSet;
    int CurrentKindID = -1;
    QString SelectedPhrase;

    void LoadKinds();
    // The number of phrases found; a single match of a lookup ("Q") goes to SelectedPhrase instead
    // of the grid.
    int LoadPhrases(int typeId, const QString& text, const QString& mode);
    void ReloadPhrases();
    void DeleteKind();
    void DeletePhrase();
    void EditPhrase();

    void BitBtn1Click();  // add a kind
    void BitBtn2Click();  // change a kind
    void BitBtn3Click();  // delete a kind
    void BitBtn6Click();  // add a phrase
    void BitBtn7Click();  // change a phrase
    void BitBtn8Click();  // delete a phrase
    void bbYesClick();
    void bbCancelClick();
    void SGAbsKindSelectCell(int row);

private:
    bool OpenPhraseList(int typeId, const QString& text, const QString& mode);
    void ShowKindButtons(bool enabled);
    int KindIdOfRow(int row) const;
    // Runs a change of the library; an exception ends it quietly (false).
    template <class F>
    bool Guarded(F change);
};

// Browses the library (phrase empty; the phrase chosen comes back, true on OK) or expands the
// typed phrase to its single match (always true, the text left as typed otherwise).
bool SelectSummaryPhrase(int moduleId, QString& phrase);
