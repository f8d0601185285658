#pragma once
// Calling a server method by its catalogue row: the row gives the id (or the name, for the
// methods known only by name) and the argument count, so the typed call functions of each
// subsystem never repeat them.

#include "platform/AppServer.h"
#include "platform/calls/CallCatalogue.h"

#include <QVariantList>
#include <stdexcept>
#include <string>

// Sends the arguments (exactly the row's ArgCount of them; by-reference ones come back in args)
// and answers the method's result. A wrong count is a fault of the caller and throws
// std::logic_error before anything is sent.
inline QVariant CallMethod(AppServer& server, const TMethodCall& call, QVariantList& args)
{
    if (args.size() != call.ArgCount)
        throw std::logic_error(std::string(call.Name) + " takes " + std::to_string(call.ArgCount)
                               + " arguments, not " + std::to_string(args.size()));
    return call.Id != 0 ? server.Call(call.Id, args)
                        : server.CallByName(QString::fromLatin1(call.Name), args);
}

// The by-reference status the method wrote back.
inline int StatusOf(const TMethodCall& call, const QVariantList& args)
{
    return args.value(call.StatusArg).toInt();
}

// Calls the method and answers its status.
inline int CallForStatus(AppServer& server, const TMethodCall& call, QVariantList args)
{
    CallMethod(server, call, args);
    return StatusOf(call, args);
}
