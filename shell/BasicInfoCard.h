#pragma once
// The basic-information card dispatcher: every kind of record opens its card through one call
// keyed by the kind letter. The cards belong to account-set setup, which registers each card as
// it is built; a kind without a registered card opens nothing.
#include <QChar>
#include <QString>
#include <functional>

class TClientDataSet;

// A card on row RowNo (from 1) of DataSet: "F" add at the top level, "A" add beside the row,
// "S" add below the row, "M" change the row, "R" show it read only. True after a save.
using TBasicInfoCard = std::function<bool(int rowNo, int mode, QChar modeLetter, TClientDataSet* dataSet)>;

// Kind letters: A accounts; B, C, S business units; D departments; E employees; J settlement
// methods; M projects; Z areas.
void RegisterBasicInfoCard(QChar kind, TBasicInfoCard card);

// Opens the card of the kind; false for a kind without a card. A kind whose card is not part of
// this build says so.
bool ShowBasicInfoCard(int rowNo, int mode, QChar kind, QChar modeLetter, TClientDataSet* dataSet);
// Shows one business unit's card read only, from its id (method 5050).
bool ShowBusinessUnitCard(QChar kind, const QString& unitId);
