#pragma once
// The columns of a grid: TGridCol items in a TGridCols collection. A column's position is its index
// in the collection; program code addresses columns by their logical number ColIndex instead.
#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/DataPacket.h"

class QMenu;
class TGridCols;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

enum TDataTypePro {
    dpString, dpInteger, dpDecimal, dpQuantity, dpPrice, dpCurrency, dpDiscount, dpTaxRate,
    dpDate, dpDateTime, dpDateMonth, dpCode, dpOrderNo
};

enum TControlType { ctDefault, ctButton, ctCheck, ctCombo, ctDate, ctCurrency };

enum TImeMode { imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata,
                imChinese, imSHanguel, imHanguel };

using TNotifyEvent = std::function<void(QObject* sender)>;

// True for the numeric kinds dpDecimal to dpTaxRate.
inline bool IsNumericKind(TDataTypePro kind) { return kind >= dpDecimal && kind <= dpTaxRate; }

class TGridCol {
public:
    explicit TGridCol(TGridCols* collection = nullptr);
    TGridCol(const TGridCol&) = delete;
    TGridCol& operator=(const TGridCol&) = delete;

    TGridCols* Collection() const { return collection_; }
    int Index() const;  // the column's position in its collection, -1 outside one

    TAlignment Alignment = taLeftJustify;
    int Width = 64;
    const QString& Caption() const { return caption_; }
    const QString& Caption1() const { return caption1_; }
    const QString& Caption2() const { return caption2_; }
    void SetCaption(const QString& value);
    void SetCaption1(const QString& value);
    void SetCaption2(const QString& value);
    bool AutoEnter = false;
    QString FieldName;
    int ColIndex = 0;
    QString ColName = QStringLiteral("GridCol");
    TImeMode ImeMode = imDisable;
    QString ImeName;
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    QMenu* PopupMenu = nullptr;
    TFieldType DataType = TFieldType::ftUnknown;
    TDataTypePro DataTypePro() const { return dataTypePro_; }
    void SetDataTypePro(TDataTypePro value);
    TControlType ControlType() const { return controlType_; }
    void SetControlType(TControlType value);
    int DataWidth() const { return dataWidth_; }
    void SetDataWidth(int value);
    int DataDec() const;        // effective decimals: the collection's override for the kind, else own
    int OwnDataDec() const { return dataDec_; }
    void SetDataDec(int value);
    const QString& EditMask() const { return editMask_; }
    void SetEditMask(const QString& value);
    bool ShowZero = false;
    QFont TitleFont;
    QString CurValue;
    TNotifyEvent OnChange;
    QStringList ComboItems;
    bool EditReadOnly = false;
    QString CheckValue = QStringLiteral("1");
    bool IsSystemID = false;
    bool IsFixedVisible = false;
    int DoubleHeaderHeight = 0;
    bool ColSumFooter = true;
    bool SaveColCustom = true;
    int PrintFlag = 0;
    bool GetUniteHeader = false;
    bool FixColSumValue = false;
    QString ColSumValue;

    // Unpublished state: the width before hiding, the caption before customisation, and the layout
    // position the grid computes before painting.
    int SavedWidth = 0;
    QString DefaultCaption;
    int LeftPos = 0;
    int TopOffset = 0;
    QColor ColColor;  // the column's own background; invalid when it has none

    void Assign(const TGridCol& source);
    QString GetDisplayName() const;
    void SetColumnParams(int width, TAlignment alignment, const QString& text);
    int LeftOffset() const;
    int RightOffset() const;
    QString CaptionAsFieldName(const QString& separator) const;
    QString PrintFieldName(const QString& separator) const;

    // Copies everything a column move carries from one position to another (the item stays put).
    void CopyMovableFrom(const TGridCol& other);

private:
    void Changed();

    TGridCols* collection_;
    QString caption_, caption1_, caption2_;
    bool readOnly_ = false;
    TDataTypePro dataTypePro_ = dpString;
    TControlType controlType_ = ctDefault;
    int dataWidth_ = 0;
    int dataDec_ = 0;
    QString editMask_;
};

class TGridCols {
public:
    explicit TGridCols(QObject* owner = nullptr, QFont ownerFont = QFont());
    ~TGridCols();
    TGridCols(const TGridCols&) = delete;
    TGridCols& operator=(const TGridCols&) = delete;

    TGridCol* Add();
    TGridCol* Items(int position) const { return items_.at(size_t(position)).get(); }
    TGridCol* operator[](int position) const { return Items(position); }
    int Count() const { return int(items_.size()); }
    void Delete(int position);
    void Clear();
    int IndexOf(const TGridCol* col) const;
    QObject* Owner() const { return owner_; }
    void SetOwnerFont(const QFont& font) { ownerFont_ = font; }
    const QFont& OwnerFont() const { return ownerFont_; }

    // Would refresh one section of the owner's header strip (all without an item); the owner
    // never gets a window, so there is nothing to refresh and nobody is told.
    void Update(TGridCol* item);

    TNotifyEvent OnChange;
    // Decimal overrides written through from the grid; -1 until set.
    int DefaultDecimal = -1, DecimalQTY = -1, DecimalPRI = -1, DecimalSUM = -1, DecimalDIS = -1,
        DecimalTAX = -1;

private:
    QObject* owner_;
    QFont ownerFont_;
    std::vector<std::unique_ptr<TGridCol>> items_;
};
