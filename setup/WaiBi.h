#pragma once
// The currency dialog: adds or changes one foreign currency's name and symbol.
#include "shell/BaseEditForm.h"

#include <QList>
#include <QPair>
#include <QVariant>

class QPushButton;
class TExEdit;
class TQueryDataSet;

class TFrmWaiBi : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TFrmWaiBi(QWidget* owner = nullptr);

    TExEdit* Edit_Name;
    TExEdit* Edit_Flat;
    QPushButton* SaveButton;
    QPushButton* CancelButton;
    QString Mode;  // "I" add, "U" change
    int ForeignId = 0;

    void SaveButtonClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Mode "I" adds (foreignId 0, empty texts), "U" changes the currency given.
void EditWaiBi(const QString& mode, int foreignId, const QString& name, const QString& symbol);

// Runs a currency or rate procedure (AAAABIC, AAAABID) with the values by name, after the
// in/out pair through which it answers; a refusal shows the server's text. True when done; the
// rows of a listing are then in the dataset.
bool RunWaiBiProcedure(TQueryDataSet& dataSet, const QString& procedure,
                       const QList<QPair<const char*, QVariant>>& values);
