#pragma once
// The basic-information card dispatcher: every kind of record opens its card through one call
// keyed by the kind letter. The cards are account-set setup's services in the registry
// (shell/Services.h); a kind whose card is not bound says so.
#include <QChar>
#include <QString>

class TClientDataSet;

// Kind letters: A accounts; B, C, S business units; D departments; E employees; J settlement
// methods; M projects; Z areas. The other arguments go to the card unchanged (see TCardService).
// False for a kind without a card.
bool ShowBasicInfoCard(int rowNo, int mode, QChar kind, QChar modeLetter, TClientDataSet* dataSet);
// Shows one business unit's card read only, from its id (method 5050).
bool ShowBusinessUnitCard(QChar kind, const QString& unitId);
