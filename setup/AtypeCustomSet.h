#pragma once
// The custom items of one account: one check box per item.
#include "shell/BaseEditForm.h"

#include <QList>
#include <QStringList>

class QCheckBox;
class QPushButton;

class TFrmAtypeCustomSet : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TFrmAtypeCustomSet(QWidget* owner = nullptr);

    QList<QCheckBox*> ItemBoxes;
    QPushButton* OkButton;
    QPushButton* CancelButton;

    // One box per item name, ticked from the assignment text read from its right end.
    void PlaceItems(const QStringList& itemNames, const QString& select);
    // The boxes as an assignment text: the first item rightmost, thirty characters.
    QString Selection() const;
};

// The new assignment text of the account, empty when the operator cancelled.
void ShowAtypeCustomSet(const QString& select, const QStringList& itemNames, const QString& subjectName,
                        QString& newSelect);

// The assignment text of the items' flags (first item rightmost), padded on the left with "0" to
// thirty characters; and whether item n (from 0) is set in a text, counted from its right end.
QString CustomItemSelection(const QList<bool>& flags);
bool IsCustomItemSet(const QString& select, int item);
