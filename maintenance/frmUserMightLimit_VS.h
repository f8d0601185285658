#pragma once
// The rights editor: a rights string shown as the named rights of seven pages, ticked or cleared
// and handed back. It knows nothing of where the string is kept.
#include "shell/BaseEditForm.h"

#include <QList>

class QPushButton;
class QTabWidget;
class TCheckList;

class TfrmUserMightLimit_VS : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmUserMightLimit_VS(QWidget* owner = nullptr);

    QTabWidget* PageControl1;
    QList<QWidget*> TabSheets;
    QList<TCheckList*> CheckListBoxes;
    QPushButton* BitBtn3;  // 保存(&S)
    QPushButton* BitBtn1;  // 全部选择
    QPushButton* BitBtn2;  // 全部取消
    QPushButton* BitBtn4;  // 退出(&X)

    // The working string, lengthened to 500; after the dialog, its result.
    QString Rights;

    // Shows `name`'s rights; mode "V" only shows them.
    void Prepare(const QString& name, const QString& rights, QChar mode);
    void LoadPageRights(int page);
    void StorePageRights();
    // Ticks or clears every enabled item of the active page.
    void SetPageChecks(bool ticked);
    void BitBtn3Click();
    void BitBtn4Click();
};

// Runs the editor on `rights`: the edited string after "保存(&S)", "EXIT" after "退出(&X)", the
// lengthened input when closed through the system menu.
void EditUserRights(const QString& name, const QString& rights, QChar mode, QString& result);
