#pragma once
// The names of the 25 fixed account roles of an account set (cash, bank, sales income, ...), in
// the order the client reads them. Client and server both speak these names: the server keeps
// the account of each role, the client asks for them one by one.
#include <QStringList>

const QStringList& SystemAccountKeys();
