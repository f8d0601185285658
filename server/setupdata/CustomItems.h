#pragma once
// The custom items of voucher lines: their definitions (AAAAAGS) and which of them each account
// uses (AAAAAGE.CustomItemSelect, item n at character 31 - n of thirty "0"/"1" characters).
#include "platform/DataPacket.h"

class TDatabase;

namespace SetupData {

// The definitions in item order: ItemId, ItemName, DataType, MaxLength, NotNeed (Boolean).
TDataPacket CustomItemRows(TDatabase& set);

// Renames a definition and sets whether it must be filled in. False for an unknown item, a blank
// name or one longer than 66 GBK bytes.
bool SaveCustomItem(TDatabase& set, int itemId, const QString& name, bool required);

// Stores the items a live account uses. False for an unknown account or a text that is not at
// most thirty "0"/"1" characters (a shorter one is padded on the left with "0").
bool SaveAccountCustomItems(TDatabase& set, const QString& accountId, const QString& selection);

}  // namespace SetupData
