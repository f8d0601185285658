#pragma once
// A started server with account sets, a data module installed as DataModule1 and a temporary
// program folder whose client settings point at the server's port.
#include "support/ServerFixture.h"
#include "support/ModalResponder.h"
#include "platform/Fields.h"
#include "server/storage/Storage.h"
#include "shell/ClientSettings.h"
#include "shell/DataModule1.h"
#include "shell/Identity.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

class LoginFixture : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        ASSERT_TRUE(ProgramDir.isValid());
        const QString exe = ProgramDir.path() + "/QuillCW";
        QFile file(exe);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("program");
        file.close();
        SetExeFileName(exe);
        InitIdentity();
        BuildProductTitle();
        SetDeploymentMode(u'd');
        qunsetenv("QUILL_SERVER_PORT");
        WriteClientIni("ServerPort", QString::number(Fixture.Port()), "ClientConfig");
        WriteClientIni("ConnectTimeout", "2", "ClientConfig");
        Module = std::make_unique<TDataModule1>();
        DataModule1 = Module.get();
    }

    void TearDown() override
    {
        Module.reset();
        SetExeFileName(QString());
        InitIdentity();
        SetDeploymentMode(u'w');
    }

    // Adds a row to the server's list of account sets (with its own file and administrator).
    void AddListedSet(const QString& dbName, const QString& caption, int setHide, const QString& virtualDir)
    {
        Fixture.CreateAccountSet(dbName, caption);
        TStorage storage(Fixture.DataDir());
        storage.OpenMaster()->Query("UPDATE QuillDataBaseCW SET SetHide = ?, VirtualDir = ? WHERE DBName = ?",
                                    {setHide, virtualDir, dbName});
    }

    QTemporaryDir ProgramDir;
    std::unique_ptr<TDataModule1> Module;
};
