/*
 * Flips configuration switches in AAAAAHK and returns the system-values table AAAAAHJ as a packet
 * for the client.
 */
#include "server/setupdata/Configuration.h"

#include "server/setupdata/SetupStore.h"

namespace SetupData {

bool WriteSwitch(TDatabase& set, int switchNumber, int state)
{
    if (switchNumber < 1 || switchNumber > 100 || (state != 0 && state != 1))
        return false;
    // An UPDATE and no insert: switch 100 without a row of its own changes nothing, yet the call
    // still returns true.
    Run(set, QStringLiteral("UPDATE AAAAAHK SET Stats = ? WHERE ConID = ?"), {state, switchNumber});
    return true;
}

TDataPacket SystemValueRows(TDatabase& set)
{
    TDataPacket packet;
    packet.Fields = {{"SysName", TFieldType::ftString, 50},
                     {"SysValue", TFieldType::ftString, 255},
                     {"Comment", TFieldType::ftString, 100}};
    for (const QVariantList& row :
         Rows(set, QStringLiteral("SELECT SysName, SysValue, Comment FROM AAAAAHJ ORDER BY SysName")))
        packet.Rows.append({row[0].toString(), row[1].toString(), row[2].toString()});
    return packet;
}

}  // namespace SetupData
