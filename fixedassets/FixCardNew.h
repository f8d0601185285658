#pragma once
// The asset card family: one stored asset shown in a modal card. TfrmFixCardNew lays the card
// out, loads the asset (AAAABKB), looks up the names behind its keys and lists its attached
// equipment read-only; the read-only card shows it, the change and devaluation cards
// (FixChangeCard.h, FixDevalueCard.h) leave part of it open and save a record.
#include "fixedassets/AssetCardPage.h"
#include "fixedassets/core/CardValues.h"
#include "shell/BaseEditForm.h"

#include <memory>

class QPushButton;
class QTabWidget;
class TClientDataSet;
class TQueryDataSet;
class TStringExGrid;

class TfrmFixCardNew : public TfrmBaseEditForm, public TAssetCardPage {
    Q_OBJECT
public:
    explicit TfrmFixCardNew(QWidget* parent = nullptr);
    ~TfrmFixCardNew() override;

    QTabWidget* PageControl1;
    TStringExGrid* sgdFixing;
    QPushButton* BitBtn1;
    TQueryDataSet* qdsCard;
    TClientDataSet* cdsName;

    double OriTotal = 0, Pvalue = 0;
    double Hisdep = 0, Netvalue = 0, Pvalrate = 0;
    int Pmonth = 0, Amonth = 0;
    double Monthrate = 0, Monthdep = 0;
    int Period = 0;
    int AcountCode = 0;
    QString FixID;

    // The card's life: OpenCard, then (when it answers true) FillCard, the equipment, SetCardState
    // and the card shown modally; the modal result.
    int ShowCard();
    virtual bool OpenCard();
    virtual void FillCard();
    virtual void SetCardState();

    // The numbers from the boxes, each only when its box is not empty; raises EConvertError for
    // months that are not whole numbers.
    void ReadCardValues();
    void ClearCard();
    void SetupEquipmentGrid();
    void LoadEquipmentRows();
    void cbxDeptypeChange();
    void ChooseItem(TExEdit* box) override;

protected:
    // Sets the asset query up as every card's OpenCard does.
    bool PrepareCardQuery();
    // Greys the boxes out in the system's 3-D light colour.
    void Disable(std::initializer_list<QWidget*> controls);
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QString LookUpName(const QString& sql);
    void LookUpNames();
    void ChooseAccount();
};

// The read-only card: everything disabled but the equipment grid and the exit button.
class TfrmFixListCard : public TfrmFixCardNew {
    Q_OBJECT
public:
    explicit TfrmFixListCard(QWidget* parent = nullptr);
    bool OpenCard() override;
    void SetCardState() override;
};

// Runs the card of the asset; false, and nothing shown, for an empty id.
bool ShowFixListCard(const QString& fixId);
// The entry function of each card: the card made, FixID set, ShowCard run, the card freed.
template <class TCard>
bool RunFixCard(const QString& fixId)
{
    if (fixId.isEmpty())
        return false;
    auto card = std::make_unique<TCard>();
    card->FixID = fixId;
    card->ShowCard();
    return true;
}
