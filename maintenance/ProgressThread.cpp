/*
 * Counts a position upwards in a worker thread and has the window thread copy it to the bar.
 * Running and Stopping are guarded by Lock, while Position is atomic because both threads write
 * it.
 */
#include "maintenance/ProgressThread.h"

#include <QProgressBar>

TProgressThread::TProgressThread(QProgressBar* bar)
    : Bar(bar), Minimum(bar->minimum()), Maximum(bar->maximum()), Position(bar->minimum())
{
    // With the bar as receiver the step runs in the bar's thread, and is dropped once the bar is
    // gone.
    connect(this, &TProgressThread::Stepped, bar, [this] { ApplyStep(); }, Qt::QueuedConnection);
    start();
}

TProgressThread::~TProgressThread()
{
    StopProgress();
}

void TProgressThread::StartProgress()
{
    QMutexLocker locked(&Lock);
    Running = true;
    Wake.wakeAll();
}

void TProgressThread::PauseProgress()
{
    QMutexLocker locked(&Lock);
    Running = false;
}

void TProgressThread::StopProgress()
{
    {
        QMutexLocker locked(&Lock);
        Stopping = true;
        Wake.wakeAll();
    }
    // Waits after the lock is released; NextStep needs it to see Stopping, so holding it here
    // would deadlock.
    wait();
}

bool TProgressThread::Paused() const
{
    QMutexLocker locked(&Lock);
    return !Running;
}

void TProgressThread::SetPosition(int value)
{
    Position = value;
    if (Bar)
        Bar->setValue(value);
}

void TProgressThread::ApplyStep()
{
    if (!Bar || Bar->value() == Position)
        return;
    Bar->setValue(Position);
    Bar->repaint();
}

// Waits while paused; false once told to stop.
bool TProgressThread::NextStep()
{
    QMutexLocker locked(&Lock);
    while (!Running && !Stopping)
        Wake.wait(&Lock);
    if (Stopping)
        return false;
    if (FirstRun) {
        FirstRun = false;
        Position = Minimum;
    }
    return true;
}

void TProgressThread::run()
{
    while (NextStep()) {
        // With a maximum of 800 the last step reaches 790.
        if (Position < Maximum - 10) {
            ++Position;
            emit Stepped();
        }
        QThread::msleep(kStepMs);
    }
}

