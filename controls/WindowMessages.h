#pragma once
// Private window messages of the client, delivered as posted Qt events so that a message is handled
// after the current event has finished, like a posted window message.
#include <QCoreApplication>
#include <QEvent>
#include <QVariant>

constexpr int WM_USER = 0x400;
constexpr int WM_LAYOUT_OR_RELOAD = WM_USER + 100;  // $464: a window lays itself out or reloads
constexpr int WM_RELOAD_STATUS = WM_USER + 101;     // $465: start page status; the calendar's close-up
constexpr int WM_EDITOR_COMMIT = WM_USER + 102;     // $466: the in-place editor commits its text

// One Qt event type carries every message; the message number tells them apart.
class TWindowMessage : public QEvent {
public:
    static QEvent::Type EventType()
    {
        static const int type = QEvent::registerEventType();
        return static_cast<QEvent::Type>(type);
    }
    explicit TWindowMessage(int msg, QVariant wParam = {}, QVariant lParam = {})
        : QEvent(EventType()), Msg(msg), WParam(std::move(wParam)), LParam(std::move(lParam))
    {
    }
    int Msg;
    QVariant WParam;
    QVariant LParam;
};

// Posts a message to a receiver's queue (the receiver takes ownership of nothing; Qt frees the event).
inline void PostWindowMessage(QObject* receiver, int msg, QVariant wParam = {}, QVariant lParam = {})
{
    QCoreApplication::postEvent(receiver, new TWindowMessage(msg, std::move(wParam), std::move(lParam)));
}

// True when the event is the given message.
inline bool IsWindowMessage(const QEvent* e, int msg)
{
    return e->type() == TWindowMessage::EventType() && static_cast<const TWindowMessage*>(e)->Msg == msg;
}
