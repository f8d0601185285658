/*
 * Builds a window of class totals and shows it modally. The constructor creates the labels with
 * their captions alone; ShowBeginData3 then rewrites them as caption plus amount from the same
 * caption tables. Amounts come in as debit-minus-credit sums, and ShowClassTotals turns the sign
 * of the credit classes before SetValue formats them. Captions, labels and values are matched by
 * index alone, so their order must change together.
 */
#include "setup/InitialAccountDataShowInfo.h"

#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "shell/core/Conversions.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

const char* kClassCaptions[] = {"资产类合计：", "负债类合计：", "共同类合计：", "权益类合计：",
                                "成本类合计：", "负债+权益：",  "差额合计："};
const char* kYearCaptions[] = {"本年借方累计发生：", "本年贷方累计发生：", "差额合计："};

void SetValue(QLabel* label, const char* caption, double value)
{
    label->setText(QString::fromUtf8(caption) + RoundByKind(3, value));
}

// Assets, liabilities shown as credit, common, equity shown as credit, cost, the two together, and
// what is left over (0 when the figures balance).
void ShowClassTotals(QLabel* const* labels, double assets, double liabilities, double common,
                     double equity, double cost)
{
    // With assets 1000, liabilities -600, equity -400 and the rest 0, the labels show 1000, 600,
    // 0, 400, 0, then 1000 for liabilities plus equity, and a difference of 1000 - 600 - 400 = 0.
    // The difference is summed from the unturned figures.
    const double values[] = {assets, -liabilities, common, -equity, cost, -(equity + liabilities),
                             assets + cost + liabilities + equity + common};
    for (int i = 0; i < 7; ++i)
        SetValue(labels[i], kClassCaptions[i], values[i]);
}

}  // namespace

TFrmBeginData3::TFrmBeginData3(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    b.Window("FrmBeginData3", QStringLiteral("显示信息"), {560, 250});
    auto* opening = b.Add<QGroupBox>(this, "grpOpening", QStringLiteral("期初数据"), {8, 8, 176, 196});
    auto* yearStart = b.Add<QGroupBox>(this, "grpYearStart", QStringLiteral("年初数据"), {192, 8, 176, 196});
    auto* year = b.Add<QGroupBox>(this, "grpYear", QStringLiteral("本年累计发生数据"), {376, 8, 176, 196});
    for (int i = 0; i < 7; ++i) {
        OpeningLabels[i] = b.Add<QLabel>(opening, "", QString::fromUtf8(kClassCaptions[i]), {8, 22 + i * 24, 164, 20});
        YearStartLabels[i] =
            b.Add<QLabel>(yearStart, "", QString::fromUtf8(kClassCaptions[i]), {8, 22 + i * 24, 164, 20});
        // Add was given an empty name, so the index is what tells these labels apart by object
        // name.
        OpeningLabels[i]->setObjectName(QStringLiteral("lblOpening%1").arg(i));
        YearStartLabels[i]->setObjectName(QStringLiteral("lblYearStart%1").arg(i));
    }
    for (int i = 0; i < 3; ++i) {
        YearLabels[i] = b.Add<QLabel>(year, "", QString::fromUtf8(kYearCaptions[i]), {8, 22 + i * 24, 164, 20});
        YearLabels[i]->setObjectName(QStringLiteral("lblYear%1").arg(i));
    }
    btnCancel = b.Add<QPushButton>(this, "btnCancel", QStringLiteral("取消(&X)"), {472, 214, 80, 26},
                                   [this] { reject(); });
    FormCreate();
}

void ShowBeginData3(const TBeginTotals& t)
{
    TFrmBeginData3 dialog;
    ShowClassTotals(dialog.OpeningLabels, t.AssetOpening, t.LiabilityOpening, t.CommonOpening,
                    t.EquityOpening, t.CostOpening);
    ShowClassTotals(dialog.YearStartLabels, t.AssetYearStart, t.LiabilityYearStart, t.CommonYearStart,
                    t.EquityYearStart, t.CostYearStart);
    SetValue(dialog.YearLabels[0], kYearCaptions[0], t.YearDebit);
    SetValue(dialog.YearLabels[1], kYearCaptions[1], t.YearCredit);
    // A debit of 500 against a credit of 480 shows 20; balanced movements show 0.
    SetValue(dialog.YearLabels[2], kYearCaptions[2], t.YearDebit - t.YearCredit);
    ExecModal(dialog);
}
