#pragma once
// The thread that moves the progress bar of a long server call. It only computes steps: from the
// bar's minimum one step every 30 ms, never past ten short of its maximum, each handed to the
// window thread, which alone touches the bar. It pauses and stops only between two steps. While
// the window thread waits for the server it takes no input but applies the steps and repaints
// the bar (TProgressWait).
#include "platform/Frame.h"

#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

class QProgressBar;

class TProgressThread : public QThread {
    Q_OBJECT
public:
    static constexpr int kStepMs = 30;

    // Created paused; the bar belongs to the window thread.
    explicit TProgressThread(QProgressBar* bar);
    ~TProgressThread() override;

    void StartProgress();
    void PauseProgress();
    // Ends the thread and waits for it (whether or not it ever ran).
    void StopProgress();
    bool Paused() const;

    // The window thread's side: the bar set to a value of its own (so the thread goes on from
    // there), and the last step applied to the bar.
    void SetPosition(int value);
    void ApplyStep();

signals:
    void Stepped();

protected:
    void run() override;

private:
    bool NextStep();

    QPointer<QProgressBar> Bar;
    const int Minimum;
    const int Maximum;
    std::atomic<int> Position;
    mutable QMutex Lock;
    QWaitCondition Wake;
    bool Running = false;
    bool Stopping = false;
    bool FirstRun = true;
};

// While alive, a server call of the window thread applies the thread's steps to the bar and
// repaints it while it waits.
class TProgressWait {
public:
    explicit TProgressWait(TProgressThread& thread) : Ticker([&thread] { thread.ApplyStep(); }) {}

private:
    Frame::TWaitTicker Ticker;
};
