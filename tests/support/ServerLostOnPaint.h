#pragma once
// A read of many packets broken off after its first screen: the server goes away the first time
// the widget is painted while `when` holds, and comes back, holding none of the rows it was
// sending, as the client asks to connect again (its message answered "myok").
#include "support/ModalResponder.h"
#include "support/ServerFixture.h"

#include <QEvent>
#include <QObject>

#include <functional>

class TServerLostOnPaint : public QObject {
public:
    TServerLostOnPaint(QObject& widget, TServerFixture& fixture, ScopedResponder& modal,
                       std::function<bool()> when = [] { return true; })
        : Widget(widget), Fixture(fixture), When(std::move(when))
    {
        modal.OnMessage([&fixture](const TMessageRequest&) {
            fixture.Start();
            return QStringLiteral("myok");
        });
        Widget.installEventFilter(this);
    }
    ~TServerLostOnPaint() override { Widget.removeEventFilter(this); }

    // Whether the server went away (the widget was painted so).
    bool Lost() const { return WentAway; }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !WentAway && When()) {
            WentAway = true;
            Fixture.Stop();
        }
        return false;
    }

private:
    QObject& Widget;
    TServerFixture& Fixture;
    std::function<bool()> When;
    bool WentAway = false;
};
