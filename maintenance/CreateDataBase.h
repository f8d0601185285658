#pragma once
// "创建账套" and "删除账套", the login wizard's dialogs that create a new account set and delete
// one, with the server administrator's name and password. Neither keeps the name or the
// password beyond the request.
#include "shell/BaseForm.h"

class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class TExEdit;

class TfrmCreateDataBase : public TfrmBaseForm {
    Q_OBJECT
public:
    explicit TfrmCreateDataBase(QWidget* owner = nullptr);

    QGroupBox* GroupBox1;
    TExEdit* UserName_Edit;
    TExEdit* Pass_Edit;
    TExEdit* ztname_Edit;
    TExEdit* dbname_edit;
    QPushButton* bbYes;
    QPushButton* bbCancel;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bbYesClick();
};

class TfrmDeleteDataBase : public TfrmBaseForm {
    Q_OBJECT
public:
    TfrmDeleteDataBase(int accountSetId, QWidget* owner = nullptr);

    QPlainTextEdit* Memo1;
    TExEdit* UserName_Edit;
    TExEdit* Pass_Edit;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BitBtn1Click();
    int AccountSetId;
};

void ShowCreateAccountSet();
// The second text of the chosen row is not used.
void ShowDeleteAccountSet(int accountSetId, const QString& databaseName);
