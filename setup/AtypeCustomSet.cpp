/*
 * Lets the operator tick the custom items of one account and converts between ticks and the text
 * that stores them. ShowAtypeCustomSet places the boxes from the old text, runs the dialog and
 * builds the new text on acceptance. The two free functions define the text format and are shared
 * with the account matrix, so writing and reading must stay mirror images.
 */
#include "setup/AtypeCustomSet.h"

#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "setup/SetupWidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

namespace {

constexpr int kSelectionLength = 30;
constexpr int kBoxesPerColumn = 8;

}  // namespace

QString CustomItemSelection(const QList<bool>& flags)
{
    QString text;
    // Prepending puts the first item rightmost: flags on, on, off grow as 1, 11, 011, then get 27
    // zeros on the left.
    for (bool set : flags)
        text.prepend(set ? QLatin1Char('1') : QLatin1Char('0'));
    return text.rightJustified(kSelectionLength, QLatin1Char('0'));
}

bool IsCustomItemSet(const QString& select, int item)
{
    // In a text of thirty characters item 0 is at position 29. An item beyond the left end counts
    // as not set, so short or empty texts are accepted.
    const int position = int(select.size()) - 1 - item;
    return position >= 0 && select.at(position) == QLatin1Char('1');
}

TFrmAtypeCustomSet::TFrmAtypeCustomSet(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    setObjectName(QStringLiteral("FrmAtypeCustomSet"));
    setFixedSize(500, 340);
    OkButton = b.Add<QPushButton>(this, "OkButton", QStringLiteral("确定(&O)"), {322, 302, 80, 26});
    CancelButton = b.Add<QPushButton>(this, "CancelButton", QStringLiteral("取消(&C)"), {410, 302, 80, 26});
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TFrmAtypeCustomSet::PlaceItems(const QStringList& itemNames, const QString& select)
{
    for (int i = 0; i < itemNames.size(); ++i) {
        auto* box = new QCheckBox(itemNames[i], this);
        box->setObjectName(QStringLiteral("CustomItem%1").arg(i + 1));
        box->setGeometry(5 + (i / kBoxesPerColumn) * 120, 5 + (i % kBoxesPerColumn) * 35, 115, 22);
        box->setChecked(IsCustomItemSet(select, i));
        ItemBoxes.append(box);
    }
}

QString TFrmAtypeCustomSet::Selection() const
{
    QList<bool> flags;
    for (const QCheckBox* box : ItemBoxes)
        flags.append(box->isChecked());
    return CustomItemSelection(flags);
}

void ShowAtypeCustomSet(const QString& select, const QStringList& itemNames, const QString& subjectName,
                        QString& newSelect)
{
    TFrmAtypeCustomSet dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("科目自定义项设置") + QStringLiteral("-") + subjectName);
    dialog.PlaceItems(itemNames, select);
    newSelect = ExecModal(dialog) == QDialog::Accepted ? dialog.Selection() : QString();
}
