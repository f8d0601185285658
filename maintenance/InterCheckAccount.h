#pragma once
// "数据库内部对账": runs the server's tests of the open account set's internal consistency and
// lists them as "正确" or "错误"; a double click on a failed test lists the problems found
// ("对账错误列表", TfrmCheckMessage).
#include "shell/BaseEditForm.h"

#include <QPixmap>
#include <QStringList>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class TClientDataSet;
class TStringExGrid;

class TfrmInterCheckAccount : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmInterCheckAccount(QWidget* owner = nullptr);
    ~TfrmInterCheckAccount() override;

    const QStringList& ErrorList() const { return Errors; }

    QStackedWidget* Notebook1;
    QCheckBox* chkCheckAccount1;
    QCheckBox* chkCheckAccount2;
    TStringExGrid* MainGrid;
    QPushButton* btnPrev;
    QPushButton* btnRun;
    QPushButton* btnClose;

private:
    void btnRunClick();
    void btnPrevClick();
    void RunChecks();
    void RunCheck(int row, int test);
    void MainGridDblClick();
    void DrawStateIcon(int col, int row, const QRect& rect);

    QList<QPixmap> ilState;
    std::unique_ptr<TClientDataSet> InterCheckAccount;
    QStringList Errors;
};

class TfrmCheckMessage : public TfrmBaseEditForm {
    Q_OBJECT
public:
    TfrmCheckMessage(const QStringList& messages, const QString& title, QWidget* owner = nullptr);

    QLabel* labTitle;
    TStringExGrid* MainGrid;
    QPushButton* btnClose;
};

void ShowInterCheckAccount();
void ShowCheckMessage(const QStringList& messages, const QString& title);
