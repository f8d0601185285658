/*
 * Serves the definitions of the custom voucher items and stores which of them an account uses.
 * Definitions are only renamed or marked as required here, and both saves judge success by the
 * number of rows their UPDATE touched.
 */
#include "server/setupdata/CustomItems.h"

#include "platform/Gbk.h"
#include "server/setupdata/SetupStore.h"

#include <QRegularExpression>

namespace SetupData {
namespace {

// In GBK bytes, so 33 Chinese characters fill a name.
constexpr int kNameBytes = 66;
constexpr int kSelectionLength = 30;

}  // namespace

TDataPacket CustomItemRows(TDatabase& set)
{
    TDataPacket packet;
    packet.Fields = {{"ItemId", TFieldType::ftInteger, 0},
                     {"ItemName", TFieldType::ftString, kNameBytes},
                     {"DataType", TFieldType::ftString, 10},
                     {"MaxLength", TFieldType::ftString, 10},
                     {"NotNeed", TFieldType::ftBoolean, 0}};
    for (const QVariantList& row : Rows(set, QStringLiteral(
             "SELECT ItemId, ItemName, DataType, MaxLength, NotNeed FROM AAAAAGS ORDER BY ItemId")))
        packet.Rows.append({row[0].toInt(), row[1].toString(), row[2].toString(),
                            row[3].toString(), row[4].toInt() != 0});
    return packet;
}

bool SaveCustomItem(TDatabase& set, int itemId, const QString& name, bool required)
{
    const QString text = name.trimmed();
    if (text.isEmpty() || GbkByteLength(text) > kNameBytes)
        return false;
    // NotNeed holds 1 when the item must be filled in, the opposite of what the column's name
    // suggests.
    Run(set, QStringLiteral("UPDATE AAAAAGS SET ItemName = ?, NotNeed = ? WHERE ItemId = ?"),
        {text, required ? 1 : 0, itemId});
    // SQLite counts the rows matched, so saving unchanged values still succeeds and only an
    // unknown id gives false.
    return set.Changes() == 1;
}

bool SaveAccountCustomItems(TDatabase& set, const QString& accountId, const QString& selection)
{
    // The 30 in the pattern has to stay equal to kSelectionLength.
    static const QRegularExpression flags(QStringLiteral("^[01]{0,30}$"));
    const QString text = selection.trimmed();
    if (!flags.match(text).hasMatch())
        return false;
    // Padding on the left keeps item 1 at the last character: "101" becomes 27 zeros and "101",
    // items 1 and 3. An empty text selects no item.
    Run(set, QStringLiteral("UPDATE AAAAAGE SET CustomItemSelect = ? WHERE SelfID = ? AND deleted = 0"),
        {text.rightJustified(kSelectionLength, QLatin1Char('0')), accountId.trimmed()});
    return set.Changes() == 1;
}

}  // namespace SetupData
