#pragma once
// The typed calls of the server methods that setup's windows make: each takes its values, fills
// the argument list of its catalogue row and answers the status. Rows are prepared for the
// provider that the method's catalogue row names in its comment (SubProvider, BasicProvider,
// QueryProvider) and read by the caller's dataset afterwards.

#include <QString>

class AppServer;

namespace SetupServer {

// The children of a parent of a unit kind (SubProvider).
int ListBasicInfo(AppServer& server, QChar kind, const QString& parentId, int unitMode,
                  const QString& operatorId);
// The records whose field matches the text (SubProvider); 1 when exactly one does.
int FindBasicInfo(AppServer& server, const QString& dataName, QChar field, const QString& text,
                  const QString& callerParentId, const QString& operatorId);
// The rows of a kind's table under the client's own condition ("name where condition").
int ListBasicInfoBySQL(AppServer& server, const QString& tableText, const QString& operatorId);

struct TBasicInfoFilter {
    QString Texts[5];  // code, name, pinyin, short name, memo (department for employees)
    QString Name;      // kind letter or data name
    int Mode = 0;      // 5: the children of the parent in Texts[0]
};
int FilterBasicInfo(AppServer& server, const TBasicInfoFilter& filter, const QString& operatorId);
// The chart's subtrees of the listed roots, or for "@;" + text the accounts containing it
// (QueryProvider).
int ListAccountTree(AppServer& server, const QString& root, int mode, const QString& operatorId);
// The children with every card field (BasicProvider).
int ListBasicInfoChildren(AppServer& server, QChar kind, const QString& parentId,
                          const QString& operatorId);

// Whether the record of the kind's table may become a class, and its delete: the status.
int CheckClassifyBasicInfo(AppServer& server, const QString& selfId, const QString& table);
int DeleteBasicInfo(AppServer& server, const QString& selfId, const QString& table);
// The uniqueness rules: "R" prepares every kind's rule (BasicProvider), "W" stores one kind's.
int MaintainBasicInfoRule(AppServer& server, QChar kind, QChar operation, int mode);

// A record of a card: ModifyFlag 1 changes the record Id, otherwise a new one is added.
struct TAreaRecord {
    int ModifyFlag = 0;
    QString Id, FullName, Code, Memo, Pinyin;
};
int SaveAreaRecord(AppServer& server, const TAreaRecord& record);

struct TEmployeeRecord {
    int ModifyFlag = 0;
    QString Id, FullName, Code, DepartmentId, Telephone, Address, Memo, Pinyin, Birthday;
    double CreditLimit = 0;
};
int SaveEmployee(AppServer& server, const TEmployeeRecord& record);

struct TBusinessUnitRecord {
    int ModifyFlag = 0;
    QString Id, FullName, ShortName, Code, Telephone, Address, PostalCode, Contact, TaxNumber,
        Bank, Memo, Pinyin;
    int UnitType = 0;
    QString AreaId, Fax;
    int PriceColumn = 0;
};
int SaveBusinessUnit(AppServer& server, const TBusinessUnitRecord& record);

}  // namespace SetupServer
