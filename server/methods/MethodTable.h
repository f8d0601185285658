#pragma once
// The dispatch table: one handler per dispatch id (and the few methods called by name).
// Handlers are registered explicitly from RegisterAllMethods (Methods.h), each for its row of the
// call catalogue (platform/calls/), which gives its id, name, argument count and status position.

#include "platform/calls/CallCatalogue.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <stdexcept>

class TSession;

// Raised by a handler to answer the call with an error text (the client raises it).
class EMethodError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    explicit EMethodError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// Args holds every argument as sent; the handler writes by-reference ones back into it. The
// return value is the method's function result (invalid when it has none).
using TMethodHandler = std::function<QVariant(TSession& session, QVariantList& args)>;

struct TMethodDef {
    int Id = 0;             // dispatch id; 0 for a method known only by name
    QString Name;
    int ArgCount = 0;       // arguments the client sends
    int StatusArg = -1;     // index of the by-reference status, -1 when there is none
    bool LoginPath = false; // callable before an operator has logged in
    TMethodHandler Run;
    TCallRight Right;       // what the catalogue row asks of the operator
};

// Whether a call may be made before an operator has logged in.
enum class TCallAccess { LoggedIn, LoginPath };

class TMethodTable {
public:
    // Registers the handler of a catalogue row. Throws std::logic_error on a second handler for
    // one id or name.
    void Add(const TMethodCall& call, TMethodHandler run, TCallAccess access = TCallAccess::LoggedIn);
    const TMethodDef* ById(int id) const;
    const TMethodDef* ByName(const QString& name) const;  // without regard to case
    int Count() const { return int(Methods.size()); }
    const QList<TMethodDef>& All() const { return Methods; }

private:
    QList<TMethodDef> Methods;
    QHash<int, int> Ids;
    QHash<QString, int> Names;
};
