#pragma once
// What the voucher window keeps beside each line of its grid: the ids and values the grid does
// not show, and the amounts that are saved. TAsstAcnt carries the auxiliary items of one line
// between the window, the grid and the item dialog, copied by value.
#include <QChar>
#include <QString>

struct TVoucherLineRec {
    QString AccountID;  // empty: an empty line, skipped by every check and by saving
    QString DeptID, ClientID, PersonID, ItemsID, SettleID;  // 51 bytes each
    QString JBillNo;  // 30 bytes
    QString JDate;    // "YYYY-MM-DD"
    QString CustomItem[11];  // 1 to 10 used: texts (1-6 of 61 bytes, 7-10 of 121)
    double CustomItem11 = 0, CustomItem12 = 0;
    qint32 CustomItem13 = 0, CustomItem14 = 0;
    QString CustomItem15, CustomItem16;  // dates, 11 bytes
    double DebitForeignTotal = 0, LendForeignTotal = 0, ForeignRate = 0;
    bool HasForeign = false;
    double Quantity = 0, Price = 0;
    double DebitTotal = 0, LendTotal = 0;
    QString ReadOnlyFlag;  // "T" or "F"
    QString QtyUnit;
    QString Comment;
    QChar Orientation = QLatin1Char(' ');

    // Custom item k (1 to 16) as text: the numbers written as their shortest text.
    QString CustomText(int k) const;
    // Stores custom item k from text (numbers read tolerantly).
    void SetCustomText(int k, const QString& text);
    void ClearCustomItems();
};

struct TAsstAcnt {
    QString BTypeID, BTypeName, DepID, DepName, ETypeID, ETypeName, MTypeID, MTypeName, JTypeID,
        JTypeName, JBillNo;
    double JDate = 0;  // days since 1899-12-30; 0 none
    QString CustomItem[11];  // 1 to 10 used
    double CustomItem11 = 0, CustomItem12 = 0;
    qint32 CustomItem13 = 0, CustomItem14 = 0;
    QString CustomItem15, CustomItem16;
    QChar Direction = QLatin1Char('d');  // "d" debit, "l" credit
    QChar BTypeKind = QLatin1Char('T');  // "T" customer, "F" supplier
    QString Spare;
    double Qty = 0, Price = 0, Total = 0;
};

// Copies the sixteen custom items between a line record and an item record.
void CopyCustomItems(const TVoucherLineRec& from, TAsstAcnt& to);
void CopyCustomItems(const TAsstAcnt& from, TVoucherLineRec& to);

// A custom-item selection (thirty "0"/"1" characters, item 1 last) that selects no item.
bool SelectsNoCustomItem(const QString& customItemSelect);
// Whether the selection uses item k (1 to 30).
bool SelectsCustomItem(const QString& customItemSelect, int k);

// A foreign-currency line whose home amount does not follow from its foreign amount and rate
// (more than 0.006 apart; a rate above 1 divides the home amount, a rate of 1 or less
// multiplies the foreign amount).
bool ForeignAmountMismatch(double local, double foreign, double rate);
