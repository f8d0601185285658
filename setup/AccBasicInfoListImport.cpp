// The browser's import of business units from the sheet "Sheet1" of an Excel workbook: one unit
// per row, saved with the business-unit card's server method.
#include "setup/AccBasicInfoList.h"

#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"
#include "setup/ExcelSheet.h"
#include "setup/SetupServerCalls.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QFileDialog>

namespace {

// Checked before the warning and the file dialog, so a user without this right sees neither.
constexpr int kImportRight = 313;

// The unit type a sheet gives: "客　户" (with an ideographic space) a customer, "供应商" a
// supplier, anything else both.
int UnitTypeOf(const QString& text)
{
    // The match is exact, ideographic space included: a cell with plain "客户" falls through to 0,
    // both.
    if (text == QStringLiteral("客　户"))
        return 1;
    if (text == QStringLiteral("供应商"))
        return 2;
    return 0;
}

// A negative status without a text of its own, such as -6, is shown by number as "保存失败（-6）".
QString RefusalText(int status)
{
    switch (status) {
    case -1: return QStringLiteral("数据库操作失败！");
    case -2: return QStringLiteral("此记录还有库存数量或草稿中有数据，不能再分类！");
    case -3: return QStringLiteral("父亲ID号不存在！");
    case -4: return QStringLiteral("编号不能为空或相同或全名不能相同！");
    case -5: return QStringLiteral("商品条码相同！");
    case -8: return QStringLiteral("此记录已经过账，不能再分类！");
    case -9: return QStringLiteral("此记录的编号和全名与其它记录相同，与你的配置不符！");
    default: return QStringLiteral("保存失败（%1）").arg(status);
    }
}

}  // namespace

// Gates the import behind the right, the user's consent and a chosen file. Leaving at one of these
// steps changes nothing; the work itself is done by ImportUnitsFromSheet.
void TfrmAccBasicInfoList::ImportUnitsFromExcel()
{
    if (!CheckUserRight(kImportRight, true))
        return;
    if (ShowSystemMessageBox(QStringLiteral("该操作会从Excel文件中导入新的数据到当前基本信息中，\r\n"
                                            "提示选择的Excel文件列头必须和当前表格中的列名相同。\r\n"
                                            "是否确定要执行该操作？"),
                             QStringLiteral("提示"), MB_YESNO, MB_ICONQUESTION)
        != IDYES)
        return;
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setOptions(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("xls"));
    dialog.setNameFilter(QStringLiteral("Microsof Excel 文件(*.xls)"));
    // The list is tested for emptiness before constFirst, which must not be called on an empty
    // list.
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    ImportUnitsFromSheet(dialog.selectedFiles().constFirst());
}

// Saves row by row without stopping at a refusal: rows before and after a refused one stay saved,
// and the refusals are shown together at the end.
void TfrmAccBasicInfoList::ImportUnitsFromSheet(const QString& fileName)
{
    // Override cursors stack, so both ways out restore this one before a message is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TExcelSheet sheet = ReadExcelSheet(fileName, QStringLiteral("Sheet1"));
    if (!sheet.Error.isEmpty()) {
        QApplication::restoreOverrideCursor();
        ShowSystemMessageBox(sheet.Error, QStringLiteral("错误"), MB_OK, MB_ICONSTOP);
        return;
    }
    // Name and reason are filled in by one two-string arg call, so a "%3" inside a unit name is
    // not taken for a placeholder.
    QStringList refusals;
    // For a list of another kind the loop does not run; the list is still reloaded.
    for (int row = 0; row < sheet.Rows.size() && Kind == QLatin1Char('B'); ++row) {
        const auto value = [&](const char* header) { return sheet.Value(row, QString::fromUtf8(header)); };
        SetupServer::TBusinessUnitRecord unit;
        // The sheet supplies no id: Id carries the list's ParentId, the same for the whole import.
        unit.ModifyFlag = 0;
        unit.Id = ParentId;
        unit.FullName = value("单位全名");
        unit.ShortName = value("单位简名");
        unit.Code = value("单位编号");
        unit.Telephone = value("单位电话");
        unit.Address = value("地址");
        unit.PostalCode = value("邮编");
        unit.Contact = value("联系人");
        unit.TaxNumber = value("税号");
        unit.Bank = value("开户行和账号");
        unit.Fax = value("单位传真号");
        unit.Memo = value("备注");
        // Derived from the full name rather than read from a column.
        unit.Pinyin = GetPinYinCode(unit.FullName);
        unit.UnitType = UnitTypeOf(value("单位类型"));
        // Zero and positive results count as saved.
        const int status = SetupServer::SaveBusinessUnit(*DataModule1->GetServer(), unit);
        // The sheet's first data row is row 2 of the workbook.
        if (status < 0)
            refusals.append(QStringLiteral("第 %1 行（%2）：%3").arg(row + 2).arg(unit.FullName, RefusalText(status)));
    }
    QApplication::restoreOverrideCursor();
    if (!refusals.isEmpty())
        ShowMessageForm(QStringLiteral("提示信息"), refusals.join(QStringLiteral("\r")), QStringLiteral("myok"),
                        QString(), QString());
    // Reloaded even after refusals, since other rows may have been saved.
    LoadList();
}
