#pragma once
// Foreign currencies (AAAAAGV) and their period-end exchange rates (AAAAAGW, one row per
// currency, year and period). A refusal comes back as the text the client shows.
#include "platform/DataPacket.h"

#include <QString>

class TDatabase;

namespace SetupData {

// Empty when done, else why not.
using TRefusal = QString;

// ForeignId, ShortName, Flat of every live currency, by id.
TDataPacket CurrencyRows(TDatabase& set);
// Adds (foreignId 0) or changes a currency; names are unique among the live currencies.
TRefusal SaveCurrency(TDatabase& set, int foreignId, const QString& name, const QString& symbol);
// Refused while an account keeps its amounts in the currency; its rates go with it.
TRefusal DeleteCurrency(TDatabase& set, int foreignId);

// SelfID, Period, RateStr of the currency's rates of the year, by period.
TDataPacket RateRows(TDatabase& set, int foreignId, const QString& year);
// The twelve rate rows of the currency and year (the periods it lacks), rate 1, in one unit.
TRefusal CreateYearRates(TDatabase& set, int foreignId, const QString& year);
// Changes one rate: a number, not zero.
TRefusal ChangeRate(TDatabase& set, int rateId, const QString& rate);

}  // namespace SetupData
