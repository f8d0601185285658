/*
 * Computes the figure of one basic item for a month, a quarter or the year from the saved
 * statements. AnalysisFigure turns the period into a range of months, loads the item's
 * description, and lets its Kind decide which of those months TFigureReader reads. The reader
 * picks one saved statement for a month, finds the line by its cleaned caption and adds the amount
 * in fen. A failure travels back inside the figure, as a negative code with a comment, and not as
 * an exception.
 */
#include "server/statements/FinancialAnalysisValues.h"

#include "server/accountset/AccountSet.h"
#include "server/ledger/Money.h"
#include "server/schema/FinancialAnalysisTables.h"
#include "server/storage/Statement.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

// Both year codes give the same months.
constexpr int kYearFirstPass = 14, kYearSecondPass = 13;
constexpr int kFirstQuarter = 21, kLastQuarter = 24;

struct TBasicItem {
    int ReportTag = 0;
    QStringList Captions;
    QString CaptionColumn, ValueColumn, Kind;
};

QString StatementName(int reportTag)
{
    switch (reportTag) {
    case -1: return QStringLiteral("资产负债表");
    case -2: return QStringLiteral("利润表");
    case -3: return QStringLiteral("现金流量表");
    default: return QStringLiteral("报表%1").arg(reportTag);
    }
}

// A line's caption without blanks, its leading ordinal ("一、"), its "加：", "减：" or "其中：" and
// its closing colon, so that "减：营业成本" is the line 营业成本.
QString PlainCaption(QString caption)
{
    static const QRegularExpression blanks(QStringLiteral("[\\s\\x{3000}]+"));
    // Each part is optional but their order is fixed: 二、减：营业成本 becomes 营业成本, while an ordinal in
    // Arabic digits stays.
    static const QRegularExpression lead(QStringLiteral("^([一二三四五六七八九十]+、)?((加|减|其中)[：:])?"));
    static const QRegularExpression colon(QStringLiteral("[：:]$"));
    // Blanks go first, since the patterns for the lead and the colon are anchored to the ends and
    // an indented caption would escape them.
    caption.remove(blanks);
    caption.remove(lead);
    caption.remove(colon);
    return caption;
}

// Column names can't be bound as parameters and are put into the SQL text, so CellFen lets only
// these through.
bool IsColumnLetter(const QString& text)
{
    return text.size() == 1 && text.at(0) >= u'A' && text.at(0) <= u'Z';
}

std::optional<TBasicItem> LoadBasicItem(sqlite3* db, int item)
{
    TStatement select(db, QStringLiteral("SELECT ReportTag, Captions, CaptionColumn, ValueColumn, Kind FROM [%1] WHERE ItemNo = ?")
                              .arg(QString::fromLatin1(kAnalysisBasicItemTable)));
    select.Bind(item);
    if (!select.Step())
        return std::nullopt;
    TBasicItem basic;
    basic.ReportTag = int(select.Integer(0));
    // Cleaned the same way as the captions in the statement, because CellFen compares the two for
    // equality.
    for (const QString& caption : select.Text(1).split(u'|', Qt::SkipEmptyParts))
        basic.Captions << PlainCaption(caption);
    basic.CaptionColumn = select.Text(2).trimmed().toUpper();
    basic.ValueColumn = select.Text(3).trimmed().toUpper();
    basic.Kind = select.Text(4).trimmed();
    return basic;
}

// The months of the period within the books' start and the current period; first > last when
// none.
struct TMonths {
    int First = 1, Last = 0;
};

// Quarters and years are cut to the open months. Period 22 is quarter 2, months 4 to 6; with a
// start of 5 and a current period of 5 it becomes 5 to 5. Period 23 then gives 7 to 5, which means
// no months.
TMonths MonthsOf(int period, int startPeriod, int currentPeriod)
{
    const int start = std::max(1, startPeriod);
    const int current = std::min(12, currentPeriod);
    // A single month is returned as asked, without the cut.
    if (period >= 1 && period <= 12)
        return {period, period};
    if (period == kYearFirstPass || period == kYearSecondPass)
        return {start, current};
    if (period >= kFirstQuarter && period <= kLastQuarter) {
        const int quarter = period - kFirstQuarter + 1;
        return {std::max(3 * quarter - 2, start), std::min(3 * quarter, current)};
    }
    return {};
}

class TFigureReader {
public:
    TFigureReader(sqlite3* db, const TBasicItem& item) : Db(db), Item(item) {}

    // Adds the item's figure of the month; false (with the comment set) when it is missing.
    bool Add(int month, TAnalysisFigure& figure)
    {
        const std::optional<qint64> saved = SavedStatement(month);
        if (!saved) {
            // Replaces the whole figure, including months already added, so a sum that lacks a
            // month is never returned. Code -1 means the month has no usable statement, -2 that
            // the statement has no usable amount.
            figure = {-1, QStringLiteral("%1月份%2").arg(month).arg(StatementName(Item.ReportTag)), Item.Kind, 0};
            return false;
        }
        const std::optional<qint64> fen = CellFen(*saved);
        if (!fen) {
            figure = {-2,
                      QStringLiteral("%1月份%2：%3（%4）")
                          .arg(month)
                          .arg(StatementName(Item.ReportTag), Item.Captions.value(0), Item.Kind),
                      Item.Kind, 0};
            return false;
        }
        figure.Fen += *fen;
        return true;
    }

private:
    // Takes the highest SelfID among the current fiscal year's statements with this tag and month
    // whose AuditEID isn't blank. A NULL AuditEID fails the comparison as well.
    std::optional<qint64> SavedStatement(int month) const
    {
        TStatement select(Db, QStringLiteral("SELECT n.SelfID FROM AAAAAGN n JOIN [%1] y ON y.SelfID = n.SelfID"
                                             " WHERE n.Tag = ? AND CAST(trim(n.Version) AS INTEGER) = ?"
                                             " AND trim(n.AuditEID) <> '' AND y.FiscalYear = %2 ORDER BY n.SelfID DESC LIMIT 1")
                                  .arg(QString::fromLatin1(kSavedReportYearTable),
                                       QString::fromStdString(CurrentFiscalYearSql())));
        select.Bind(Item.ReportTag).Bind(month);
        if (!select.Step())
            return std::nullopt;
        return select.Integer(0);
    }

    std::optional<qint64> CellFen(qint64 saved) const
    {
        if (!IsColumnLetter(Item.CaptionColumn) || !IsColumnLetter(Item.ValueColumn))
            return std::nullopt;
        TStatement select(Db, QStringLiteral("SELECT [%1], [%2] FROM AAAAAGK WHERE SelfID = ? ORDER BY ID")
                                  .arg(Item.CaptionColumn, Item.ValueColumn));
        select.Bind(saved);
        // The first matching line in ID order decides. If its amount is empty or no number, the
        // search ends there and doesn't try a later line with the same caption.
        while (select.Step()) {
            if (!Item.Captions.contains(PlainCaption(select.Text(0))))
                continue;
            bool ok = false;
            const double amount = select.Text(1).trimmed().remove(u',').toDouble(&ok);
            if (!ok)
                return std::nullopt;
            return RoundedFen(amount);
        }
        return std::nullopt;
    }

    sqlite3* Db;
    // Only a reference: the item must outlive the reader, as basic does in AnalysisFigure.
    const TBasicItem& Item;
};

}  // namespace

TAnalysisFigure AnalysisFigure(sqlite3* db, int item, int period, int startPeriod)
{
    // A stored period that is no number reads as 0, which leaves quarters and years without
    // months.
    const TMonths months = MonthsOf(period, startPeriod, ReadSystemValue(db, QStringLiteral("period")).toInt());
    const std::optional<TBasicItem> basic = LoadBasicItem(db, item);
    // Last is 0 when there are no months, so the message names at least month 1. The number is
    // padded as in the formulas: item 7 appears as D007.
    if (!basic)
        return {-2, QStringLiteral("%1月份：没有基本项目D%2").arg(std::max(months.Last, 1)).arg(item, 3, 10, QChar(u'0')), {}, 0};
    TAnalysisFigure figure{0, {}, basic->Kind, 0};
    // A period without open months is no error: it yields 0 with code 0.
    if (months.First > months.Last)
        return figure;
    TFigureReader reader(db, *basic);
    // The kinds are matched as exact texts. Only this one sums, and it stops at the first month
    // that fails; the others read one month, and Add has already put a failure into the figure, so
    // its result isn't needed there.
    if (basic->Kind == QStringLiteral("本月数")) {
        for (int month = months.First; month <= months.Last; ++month)
            if (!reader.Add(month, figure))
                return figure;
    } else if (basic->Kind == QStringLiteral("期末")) {
        reader.Add(months.Last, figure);
    } else if (basic->Kind == QStringLiteral("期初")) {
        reader.Add(months.First, figure);
    } else if (basic->Kind == QStringLiteral("上月数")) {
        // Nothing was booked before the books started.
        if (months.First - 1 >= std::max(1, startPeriod))
            reader.Add(months.First - 1, figure);
    } else {
        figure = {-2, QStringLiteral("%1月份：基本项目D%2的类别“%3”不能计算").arg(months.Last).arg(item, 3, 10, QChar(u'0')).arg(basic->Kind),
                  basic->Kind, 0};
    }
    return figure;
}

QString AnalysisFigureText(qint64 fen)
{
    QString text = FenText(fen);
    // Relies on a decimal point in the text: 100.00 stops at the point and ends as 100, but a bare
    // 100 would shrink to 1.
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    // A small negative written as -0.00 would be left as -0 by the trimming.
    return text == QStringLiteral("-0") || text.isEmpty() ? QStringLiteral("0") : text;
}
