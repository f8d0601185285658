#pragma once
// Which of a line's auxiliary and custom items the book summaries show, with the operator's
// saved choices ("我的摘要") on the side.
#include "shell/BaseEditForm.h"

#include <memory>

class QListWidget;
class QPushButton;
class QTabWidget;
class TMyBooksBox;
class TQueryDataSet;

class TFrm_AccountSummary : public TfrmBaseEditForm {
    Q_OBJECT
public:
    TFrm_AccountSummary(const QString& operatorId, const QString& options, QWidget* owner = nullptr);
    ~TFrm_AccountSummary() override;

    QTabWidget* PageControl;
    QListWidget *CheckListB_Assistant, *CheckListB_ZiDingYi;
    TMyBooksBox* MySummaries;
    QPushButton *Butt_AllSelect, *Butt_Yes, *Butt_No;

    QString Options;  // in and out

    // Names the custom items and loads the saved choices; false (after the message) when the
    // account set defines no custom item.
    bool Prepare();
    void ShowOptions(const QString& options);
    QString OptionsOfBoxes() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Butt_AllSelectClick();
    void Butt_YesClick();
    void Butt_NoClick();
    std::unique_ptr<TQueryDataSet> QDS_Tree;
};

// The options the operator chooses; options comes back as it was passed when the dialog cannot
// be shown.
void SelectBookSummaryOptions(const QString& operatorId, QString& options);
