#pragma once
// The editor of one summary-phrase kind (its name only) or of one phrase (its kind, text, code
// and query code).
#include "shell/BaseEditForm.h"

class QComboBox;
class QLabel;
class QPushButton;
class TExEdit;
class TStringExGrid;

class TS_AbsEditFm : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TS_AbsEditFm(QWidget* owner = nullptr);

    QLabel *lblKind, *lblAbstract, *lblCode, *lblSpell;
    QComboBox* CobBoxKind;
    TExEdit *EdtAbstract, *edtUserCode, *EdtNamePY;
    QPushButton *Button1, *Button2;
    bool IsPhrase = true;
    bool Confirmed = false;

    void Button1Click();
    void Button2Click();
    void EdtAbstractExit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillSpellCode();
};

// Edits a kind's name (isPhrase false; the name comes back in phraseText) or a phrase with its
// kind chosen from the kinds grid's names (kindRow: the kinds grid row of the kind chosen). True
// when confirmed.
bool EditSummaryPhrase(bool isPhrase, TStringExGrid* kindGrid, int& kindRow, QString& kindText, QString& phraseText,
                       QString& spellCode, QString& userCode);
