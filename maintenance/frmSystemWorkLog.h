#pragma once
// The system operation log: who did what in the account set, when and from which computer, as
// the server keeps it (1324 "Q"), and the command that empties it ("D").
#include "shell/BaseQueryForm.h"

#include <memory>

class QAction;
class TClientDataSet;

class TfrmSystemWorkLog : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TfrmSystemWorkLog(QWidget* owner, int module);
    ~TfrmSystemWorkLog() override;

    QAction *tbDel, *tbRefresh, *tbExit;
    std::unique_ptr<TClientDataSet> QueryDataSet;
    int Module;

    void SetupLogGrid();
    // Lists the log into QueryDataSet; false after its message.
    bool QuerySystemLog();
    void FillLogGrid();
    void DeleteSystemLog();
    // Message $464: query again and, when that succeeds, fill the grid again.
    void RefreshLog();
    void tbDelClick() override;

protected:
    bool event(QEvent* e) override;
};

// True when the window stays open with the log shown.
bool ShowSystemWorkLog(int module);
