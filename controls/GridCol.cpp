/*
 * Holds a grid's columns: each column is one object that stays in its slot, while its data can be
 * copied from slot to slot. Captions are kept both whole and as two halves around a bar. The data
 * kind drives alignment, width, decimals and read-only state, so the kind should be set before
 * values that depend on it. Effective decimals come from the collection's overrides first and from
 * the column itself second.
 */
#include "controls/GridCol.h"

#include "platform/Gbk.h"

namespace {
// One limit serves the whole caption, each half and the derived field names, so two joined halves
// have to be cut again.
constexpr int kMaxCaptionBytes = 255;
}

TGridCol::TGridCol(TGridCols* collection) : collection_(collection)
{
    // The font is copied here, so a later SetOwnerFont reaches only columns added after it.
    if (collection_)
        TitleFont = collection_->OwnerFont();
}

int TGridCol::Index() const { return collection_ ? collection_->IndexOf(this) : -1; }

void TGridCol::Changed()
{
    if (collection_)
        collection_->Update(this);
}

void TGridCol::SetCaption(const QString& value)
{
    // The limit is applied before the split, so both halves come from the caption that is really
    // kept. Only the first bar divides: "A|B|C" gives "A" and "B|C". Without a bar the whole text
    // becomes the second half.
    caption_ = GbkLeft(value, kMaxCaptionBytes);
    const int bar = caption_.indexOf(u'|');
    caption1_ = bar < 0 ? QString() : caption_.left(bar);
    caption2_ = bar < 0 ? caption_ : caption_.mid(bar + 1);
    Changed();
}

void TGridCol::SetCaption1(const QString& value)
{
    caption1_ = GbkLeft(value, kMaxCaptionBytes);
    if (!caption1_.trimmed().isEmpty())
        caption_ = GbkLeft(caption1_ + u'|' + caption2_, kMaxCaptionBytes);
}

void TGridCol::SetCaption2(const QString& value)
{
    // The half keeps its own full length even when the joined caption is cut. A blank first half
    // adds no bar, so the caption is then the second half alone.
    caption2_ = GbkLeft(value, kMaxCaptionBytes);
    if (!caption1_.trimmed().isEmpty())
        caption_ = GbkLeft(caption1_ + u'|' + caption2_, kMaxCaptionBytes);
    else
        caption_ = caption2_;
}

void TGridCol::SetReadOnly(bool value)
{
    // An order-number column stays read-only whatever the caller asks for.
    readOnly_ = value || dataTypePro_ == dpOrderNo;
}

void TGridCol::SetDataTypePro(TDataTypePro value)
{
    // Setting the same kind again leaves widths, decimals and alignment that were adjusted since
    // then untouched.
    if (value == dataTypePro_)
        return;
    dataTypePro_ = value;
    switch (value) {
    case dpDecimal: case dpQuantity: case dpPrice: case dpDiscount:
        Alignment = taRightJustify;
        dataDec_ = 4;
        dataWidth_ = 15;
        break;
    case dpCurrency: case dpTaxRate:
        Alignment = taRightJustify;
        dataDec_ = 2;
        dataWidth_ = 15;
        break;
    case dpString:
        Alignment = taLeftJustify;
        break;
    case dpCode:
        dataDec_ = 0;
        DataType = TFieldType::ftString;
        editMask_.clear();
        break;
    case dpOrderNo:
        Alignment = taLeftJustify;
        dataDec_ = 0;
        readOnly_ = true;
        break;
    default:
        break;
    }
    Changed();
}

void TGridCol::SetControlType(TControlType value)
{
    controlType_ = value;
    if (value == ctCurrency)
        SetDataTypePro(dpCurrency);
}

void TGridCol::SetDataWidth(int value)
{
    if (value == dataWidth_)
        return;
    // The width must leave room for the decimals plus one more place: with 4 decimals, 5 is
    // accepted and 4 becomes 6.
    dataWidth_ = value >= dataDec_ + 1 ? value : 6;
}

void TGridCol::SetDataDec(int value)
{
    if (value == dataDec_)
        return;
    // Decimals must stay below the width, so with width 15 the highest value is 14. A column still
    // at width 0 accepts none, which is why the kind or width goes first.
    dataDec_ = IsNumericKind(dataTypePro_) && value >= 0 && value <= dataWidth_ - 1 ? value : 0;
}

int TGridCol::DataDec() const
{
    if (!collection_)
        return dataDec_;
    int override = collection_->DefaultDecimal;
    switch (dataTypePro_) {
    case dpDecimal: case dpQuantity: override = collection_->DecimalQTY; break;
    case dpPrice: override = collection_->DecimalPRI; break;
    case dpCurrency: override = collection_->DecimalSUM; break;
    case dpDiscount: override = collection_->DecimalDIS; break;
    case dpTaxRate: override = collection_->DecimalTAX; break;
    default: break;
    }
    // A negative override means unset. With DecimalQTY at 2 a quantity column shows 2 decimals
    // instead of its own 4; at -1 it keeps the 4, and DefaultDecimal is not consulted.
    return override < 0 ? dataDec_ : override;
}

void TGridCol::SetEditMask(const QString& value)
{
    editMask_ = dataTypePro_ == dpCode ? QString() : value;
}

void TGridCol::Assign(const TGridCol& source)
{
    SetCaption(source.Caption());
    Width = source.Width;
    Alignment = source.Alignment;
}

QString TGridCol::GetDisplayName() const
{
    return caption_.isEmpty() ? QStringLiteral("TGridCol") : caption_;
}

void TGridCol::SetColumnParams(int width, TAlignment alignment, const QString&)
{
    Width = width;
    Alignment = alignment;
}

int TGridCol::LeftOffset() const
{
    int sum = 0;
    const int pos = Index();
    // Outside a collection the position is -1, so the loop does not run and the null collection is
    // not touched.
    for (int i = 0; i < pos; ++i)
        sum += collection_->Items(i)->Width;
    return sum;
}

int TGridCol::RightOffset() const { return LeftOffset() + Width; }

static QString AsFieldName(QString text, const QString& separator)
{
    // The separator goes in first, so a dash inside it also turns into an underscore. With "." as
    // separator, "a;b-c" becomes "a.b_c".
    text.replace(u';', separator).replace(u'-', u'_');
    return GbkLeft(text, kMaxCaptionBytes);
}

QString TGridCol::CaptionAsFieldName(const QString& separator) const
{
    return AsFieldName(caption1_, separator);
}

QString TGridCol::PrintFieldName(const QString& separator) const
{
    return AsFieldName(GetUniteHeader ? caption1_ + caption2_ : caption2_, separator);
}

void TGridCol::CopyMovableFrom(const TGridCol& o)
{
    // Fields are copied directly, without the setters, so no limit or kind rule alters them on the
    // way. The collection, OnChange and the computed LeftPos and TopOffset stay with the slot. A
    // new field that describes the column's data must be added here.
    Alignment = o.Alignment;
    AutoEnter = o.AutoEnter;
    caption_ = o.caption_;
    caption1_ = o.caption1_;
    caption2_ = o.caption2_;
    DefaultCaption = o.DefaultCaption;
    dataTypePro_ = o.dataTypePro_;
    dataWidth_ = o.dataWidth_;
    dataDec_ = o.dataDec_;
    DataType = o.DataType;
    ImeMode = o.ImeMode;
    ImeName = o.ImeName;
    PopupMenu = o.PopupMenu;
    readOnly_ = o.readOnly_;
    ColName = o.ColName;
    editMask_ = o.editMask_;
    CurValue = o.CurValue;
    ColIndex = o.ColIndex;
    controlType_ = o.controlType_;
    ComboItems = o.ComboItems;
    TitleFont = o.TitleFont;
    IsSystemID = o.IsSystemID;
    IsFixedVisible = o.IsFixedVisible;
    DoubleHeaderHeight = o.DoubleHeaderHeight;
    SaveColCustom = o.SaveColCustom;
    PrintFlag = o.PrintFlag;
    GetUniteHeader = o.GetUniteHeader;
    FieldName = o.FieldName;
    SavedWidth = o.SavedWidth;
    // Not in the move list, but they describe the same data and must stay with it.
    ShowZero = o.ShowZero;
    EditReadOnly = o.EditReadOnly;
    CheckValue = o.CheckValue;
    ColSumFooter = o.ColSumFooter;
    FixColSumValue = o.FixColSumValue;
    ColSumValue = o.ColSumValue;
    Width = o.Width;
    ColColor = o.ColColor;
}

TGridCols::TGridCols(QObject* owner, QFont ownerFont) : owner_(owner), ownerFont_(std::move(ownerFont)) {}

TGridCols::~TGridCols() = default;

TGridCol* TGridCols::Add()
{
    items_.push_back(std::make_unique<TGridCol>(this));
    TGridCol* col = items_.back().get();
    col->ColIndex = Count() - 1;
    col->OnChange = OnChange;
    if (OnChange)
        OnChange(nullptr);
    return col;
}

void TGridCols::Delete(int position)
{
    // The position must lie within the collection, as it is not checked here. Pointers to the
    // removed column become invalid, and later columns move down by one.
    items_.erase(items_.begin() + position);
}

void TGridCols::Clear() { items_.clear(); }

int TGridCols::IndexOf(const TGridCol* col) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == col)
            return int(i);
    return -1;
}

void TGridCols::Update(TGridCol*) {}
