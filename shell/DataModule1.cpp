/*
 * Owns the server connection and the datasets bound to it, and keeps that connection usable.
 * Callers ask GetServer for the server object; it loops through ReconnectServer until the
 * connection answers, and after repeated failures lets the user decide. The two share
 * ReconnectFailures: each failed attempt raises it, a successful one clears it, and its value
 * decides between a silent retry and the question. The operator fields written by
 * SetLoggedInOperator are read through the free functions at the end.
 */
#include "shell/DataModule1.h"

#include "platform/Frame.h"
#include "platform/Gbk.h"
#include "shell/MessageForm.h"
#include "shell/ShellServerCalls.h"

#include <QColor>
#include <QPainter>
#include <cstdlib>

TDataModule1* DataModule1 = nullptr;

namespace {

constexpr int kSilentAttempts = 3;
constexpr int kImageCount = 281;
constexpr int kImageSize = 24;
constexpr int kUserIdBytes = 25;
constexpr int kUserNameBytes = 50;

const QString kLostConnectionText = QStringLiteral(
    "客户端和服务连接中断，可能是网络断开或服务器已关闭，\r点[确定]重新连接，[取消]进入离线模式，[忽略]强制退出。");

TProgramExitHandler& ExitHandler()
{
    static TProgramExitHandler handler = [](int exitCode) { std::exit(exitCode); };
    return handler;
}

}  // namespace

// Gives back the handler it replaces, so a caller can restore it afterwards.
TProgramExitHandler SetProgramExitHandler(TProgramExitHandler handler)
{
    TProgramExitHandler previous = ExitHandler();
    ExitHandler() = std::move(handler);
    return previous;
}

void EndProgram(int exitCode)
{
    ExitHandler()(exitCode);
}

TDataModule1::TDataModule1(QObject* owner) : QObject(owner)
{
    setObjectName("DataModule1");
    // The connection is created before the datasets because NewDataSet binds each one to it.
    ComConnect = new TSocketConnection();
    ComConnect->Tag = 1;
    ComConnect->ServerGUID = Frame::kServerClassId;
    ComConnect->ServerName = Frame::kServerName;
    ComConnect->Address = "127.0.0.1";
    ComConnect->Port = 211;

    QueryDataSet = NewDataSet("QueryDataSet", "QueryProvider");
    QueryDataSet->SetFiltered(true);
    QueryDataSet2 = NewDataSet("QueryDataSet2", "QueryProvider2");
    SubDataSet = NewDataSet("SubDataSet", "SubProvider");
    TSeleDataSet = NewDataSet("TSeleDataSet", "SubProvider");
    BasicDataSet = NewDataSet("BasicDataSet", "BasicProvider");

    ImageList = new TImageList(kImageSize, kImageSize);
    FillImageList();
    DataModuleCreate();
}

TDataModule1::~TDataModule1()
{
    // The datasets are children and go with the module; they name ComConnect, so it goes last.
    for (TClientDataSet* dataSet : {QueryDataSet, QueryDataSet2, SubDataSet, TSeleDataSet, BasicDataSet})
        delete dataSet;
    // Deleting the datasets explicitly above matters: QObject removes remaining children only
    // after this destructor body, when ComConnect would already be gone.
    delete ImageList;
    delete ComConnect;
    // Clears the global only when it points to this instance, so destroying a second module leaves
    // the shared one in place.
    if (DataModule1 == this)
        DataModule1 = nullptr;
}

TClientDataSet* TDataModule1::NewDataSet(const char* name, const QString& provider)
{
    auto* dataSet = new TClientDataSet(this);
    dataSet->setObjectName(name);
    dataSet->SetProviderName(provider);
    dataSet->SetRemoteServer(ComConnect);
    dataSet->AfterClose = &TDataModule1::QueryDataSetAfterClose;
    return dataSet;
}

// The toolbars address their pictures by index; each is a plain tile of its own colour with its
// index drawn on it, so that every index shows a distinct picture.
void TDataModule1::FillImageList()
{
    for (int i = 0; i < kImageCount; ++i) {
        QPixmap image(kImageSize, kImageSize);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Since 37 and 360 have no common factor, the 281 indexes get 281 different hues; index 10
        // gives 370 % 360 = 10.
        painter.setBrush(QColor::fromHsv((i * 37) % 360, 90, 230));
        painter.drawRoundedRect(QRectF(1, 1, kImageSize - 2, kImageSize - 2), 4, 4);
        painter.setPen(Qt::black);
        QFont font = painter.font();
        font.setPixelSize(9);
        painter.setFont(font);
        painter.drawText(image.rect(), Qt::AlignCenter, QString::number(i));
        // Painting is finished before the list copies the pixmap.
        painter.end();
        ImageList->Add(image);
    }
}

void TDataModule1::DataModuleCreate()
{
    ReconnectFailures = 0;
}

// Runs after each close of the datasets made by NewDataSet, so parameters and filters for the next
// load must be set after Close; anything set earlier is wiped here.
void TDataModule1::QueryDataSetAfterClose(TClientDataSet* dataSet)
{
    if (!dataSet)
        return;
    dataSet->Params().Clear();
    dataSet->SetFiltered(false);
    dataSet->SetFilter(QString());
}

void TDataModule1::SetLoggedInOperator(const QString& personId, const QString& longName,
                                       bool isManager, const QString& rights)
{
    UserLimit = rights;
    UserID = GbkLeft(personId, kUserIdBytes);
    UserName = GbkLeft(longName, kUserNameBytes);
    UserIsManager = isManager;
    // The supervisor name is stored at full length, unlike UserName, which is cut to 50 bytes.
    if (isManager)
        ManagerName = longName;
}

AppServer* TDataModule1::GetServer()
{
    for (;;) {
        if (ComConnect->Connected()) {
            try {
                return ComConnect->GetAppServer();
            } catch (const std::exception&) {
                // The connection can report itself open and still fail when used; the loop then
                // reconnects and tests it again.
                ReconnectServer();
                continue;
            }
        }
        if (ReconnectFailures < kSilentAttempts) {
            ReconnectServer();
            continue;
        }
        const QString answer = ShowMessageForm("提示", kLostConnectionText, "myokcancelignore", "", "");
        if (answer == "myignore") {
            EndProgram(0);
            throw EConnectionError("The program was asked to end");
        }
        // Clearing the count buys three attempts: the one below and, if opening keeps failing, two
        // silent ones before the question returns. Any other answer that gets here keeps the
        // count, so a single such failure brings the question back.
        if (answer == "myok")
            ReconnectFailures = 0;
        ReconnectServer();
    }
}

bool TDataModule1::ReconnectServer()
{
    try {
        // Works on ComConnect itself, because GetServer calls this function and would recurse. The
        // order is fixed: reopen, name the system, then open the account set's database; a result
        // of 0 means success for both calls.
        ComConnect->Close();
        ComConnect->Open();
        // Freshly opened, the connection hands out its server object directly.
        AppServer& server = *ComConnect->GetAppServer();
        if (ShellServer::OpenSystem(server, kSystemCode) == 0) {
            if (ShellServer::OpenDatabase(server, CurrentDatabase, QString("")) == 0 && ComConnect->Connected()) {
                ReconnectFailures = 0;
                return true;
            }
        }
        ++ReconnectFailures;
        return false;
    } catch (const std::exception&) {
        // Closing makes Connected false, so the next round in GetServer does not take a
        // half-opened connection for a working one.
        ComConnect->Close();
        ++ReconnectFailures;
        return false;
    }
}

TSocketConnection* PrintConnection() { return DataModule1 ? DataModule1->ComConnect : nullptr; }

// These accessors dereference DataModule1 without a check, unlike PrintConnection, so they need
// the module to exist.
QString GetCurrentUserID() { return DataModule1->UserID; }
QString GetCurrentUserName() { return DataModule1->UserName; }
bool IsCurrentUserManager() { return DataModule1->UserIsManager; }
QString GetManagerName() { return DataModule1->ManagerName; }
QDate GetLoginDate() { return DataModule1->LoginDate; }
