/*
 * Appends each handler to one list and indexes its position by id and by lower-cased name, so both
 * lookups reach the same entry or give null.
 */
#include "server/methods/MethodTable.h"

void TMethodTable::Add(const TMethodCall& call, TMethodHandler run, TCallAccess access)
{
    const TMethodDef method{call.Id, QString::fromLatin1(call.Name), call.ArgCount, call.StatusArg,
                            access == TCallAccess::LoginPath, std::move(run), call.Right};
    // Both duplicate checks come before the append, so a refused row leaves the table unchanged.
    // Id 0 is exempt, as name-only methods share it.
    if (method.Id != 0 && Ids.contains(method.Id))
        throw std::logic_error("Second handler for dispatch id " + std::to_string(method.Id));
    const QString key = method.Name.toLower();
    if (!key.isEmpty() && Names.contains(key))
        throw std::logic_error("Second handler for method " + method.Name.toStdString());
    Methods.append(method);
    if (method.Id != 0)
        Ids.insert(method.Id, int(Methods.size()) - 1);
    if (!key.isEmpty())
        Names.insert(key, int(Methods.size()) - 1);
}

const TMethodDef* TMethodTable::ById(int id) const
{
    const auto it = Ids.constFind(id);
    // The pointer holds only until the next Add, which may reallocate the list.
    return it == Ids.constEnd() ? nullptr : &Methods[*it];
}

const TMethodDef* TMethodTable::ByName(const QString& name) const
{
    const auto it = Names.constFind(name.toLower());
    return it == Names.constEnd() ? nullptr : &Methods[*it];
}
