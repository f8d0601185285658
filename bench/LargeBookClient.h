#pragma once
// A server on the cached large book and a client data module logged in to it as the
// administrator, for the benchmarks that measure a window against the large book.
#include "LargeBook.h"

#include "server/transport/QuillServer.h"
#include "shell/DataModule1.h"
#include "shell/SystemValues.h"

#include <memory>
#include <stdexcept>

struct TLargeBookClient {
    explicit TLargeBookClient(TLargeBookSize size) : TLargeBookClient(CachedLargeBook(size)) {}
    // A server on a copy of the book (a data folder of its own).
    explicit TLargeBookClient(const TLargeBook& book) : Book(book)
    {
        TServerSettings settings;
        settings.DataDir = Book.DataDir;
        settings.ListenAddress = "127.0.0.1";
        settings.Port = 0;
        settings.CreateDemoOnFirstStart = false;
        Server = std::make_unique<TQuillServer>(settings);
        Server->Start();
        DataModule1 = &Module;
        Module.ComConnect->Port = Server->Port();
        Module.CurrentDatabase = Book.DbName;
        if (!Module.ReconnectServer() || !VerifyOperatorPassword(QStringLiteral("00000"), QStringLiteral("bench")))
            throw std::runtime_error("cannot log in to the large book");
        Module.SetLoggedInOperator(QStringLiteral("00000"), "系统管理员", false, QString(500, '1'));
    }
    ~TLargeBookClient() { DataModule1 = nullptr; }

    TLargeBook Book;
    std::unique_ptr<TQuillServer> Server;
    TDataModule1 Module;
};
