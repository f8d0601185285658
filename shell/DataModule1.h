#pragma once
// The shared data module: the one connection to the application server, the shared client
// datasets that load what the server prepares, the toolbar pictures and the logged-in operator.
// Every server call of the client goes through DataModule1->GetServer(), which repairs a lost
// connection on its way.
#include "platform/AppServer.h"
#include "platform/ClientDataSet.h"
#include "platform/SocketConnection.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <functional>

// The toolbars' shared pictures, all of one size.
class TImageList {
public:
    TImageList(int width, int height) : Width(width), Height(height) {}
    const int Width;
    const int Height;
    int Count() const { return int(Images.size()); }
    QPixmap Image(int index) const { return Images.value(index); }
    void Add(const QPixmap& image) { Images.append(image); }

private:
    QList<QPixmap> Images;
};

class TDataModule1 : public QObject {
    Q_OBJECT
public:
    // The system code the client names itself by (1206).
    static inline const QString kSystemCode = QStringLiteral("CW");
    explicit TDataModule1(QObject* owner = nullptr);
    ~TDataModule1() override;

    // Components, in their design order.
    TClientDataSet* QueryDataSet;
    TSocketConnection* ComConnect;
    TClientDataSet* QueryDataSet2;
    TClientDataSet* SubDataSet;
    TClientDataSet* TSeleDataSet;
    TClientDataSet* BasicDataSet;
    TImageList* ImageList;

    // The logged-in operator, written by the login wizard and the change of operator.
    QString UserLimit;    // rights: character n is "1" when right n is granted
    QString UserID;       // at most 25 bytes; "00000" is the system administrator
    QString UserName;     // at most 50 bytes
    QString ManagerName;  // the supervisor printed on vouchers
    bool UserIsManager = false;
    QDate LoginDate;  // the business date chosen at login
    // The database of the open account set (1207), kept by the login wizard; the reconnection
    // opens it again.
    QString CurrentDatabase;

    // Writes the operator fields from an operator row: the supervisor name takes the name only
    // when the operator is a supervisor, otherwise it keeps the name of an earlier login.
    void SetLoggedInOperator(const QString& personId, const QString& longName, bool isManager,
                             const QString& rights);

    // The server's dispatch interface, reconnecting until the connection works or the user
    // chooses to end the program. Never raises for a lost connection.
    AppServer* GetServer();
    // One reconnection attempt: reopen, 1206, 1207 with the open database.
    bool ReconnectServer();

    // Failed reconnections since the last successful one.
    int FailureCount() const { return ReconnectFailures; }

    void DataModuleCreate();
    // After-close handler of the five datasets: no parameter, filter or filtering survives.
    static void QueryDataSetAfterClose(TClientDataSet* dataSet);

private:
    TClientDataSet* NewDataSet(const char* name, const QString& provider);
    void FillImageList();

    int ReconnectFailures = 0;
};

// The one instance, created at start-up before the main window.
extern TDataModule1* DataModule1;

// The connection a window's print menu asks its information datasets through: the data module's,
// none where a window stands without one (a print then carries none).
TSocketConnection* PrintConnection();

// Accessors of the logged-in operator.
QString GetCurrentUserID();
QString GetCurrentUserName();
bool IsCurrentUserManager();
QString GetManagerName();
QDate GetLoginDate();

// Ending the program at once with an exit code (the reconnection question's Ignore). Tests
// replace the handler; a handler that returns makes the caller raise EConnectionError.
using TProgramExitHandler = std::function<void(int exitCode)>;
TProgramExitHandler SetProgramExitHandler(TProgramExitHandler handler);
void EndProgram(int exitCode);
