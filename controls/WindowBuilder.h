#pragma once
// Builds a window from its component list: one line per component with its class, object name,
// caption, place and handler, so that a constructor reads like the list the window was drawn
// from. Settings beyond these five go on the returned pointer in the lines that follow.
//
//     TWindowBuilder b(this);
//     b.Window("frmEditInputBox", QString(), {359, 96});
//     Label1 = b.Add<QLabel>(this, "Label1", QString(), {12, 10, 335, 18});
//     ok_button = b.Add<QPushButton>(this, "ok_button", "确认", {190, 64, 75, 25}, &T::Confirm);
#include <QAbstractButton>
#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstddef>
#include <type_traits>
#include <utility>

// Where a component sits in its parent: a rectangle as drawn (left, top, width, height), the
// next slot of a box layout with its stretch, or nowhere of the builder's choosing (actions,
// timers, menus, and children of a splitter, which places them itself).
class TPlace {
public:
    TPlace() = default;
    TPlace(int left, int top, int width, int height) : rect_(left, top, width, height) {}
    TPlace(QBoxLayout* layout, int stretch = 0) : layout_(layout), stretch_(stretch) {}

    void Apply(QWidget* component) const
    {
        if (layout_)
            layout_->addWidget(component, stretch_);
        else if (rect_.isValid())
            component->setGeometry(rect_);
    }

private:
    QRect rect_;
    QBoxLayout* layout_ = nullptr;
    int stretch_ = 0;
};

template <class TWindow>
class TWindowBuilder {
public:
    explicit TWindowBuilder(TWindow* window) : window_(window) {}

    // Names and titles the window; a size given is its fixed client size.
    void Window(const char* name, const QString& caption, QSize fixedSize = QSize())
    {
        window_->setObjectName(QString::fromLatin1(name));
        if (!caption.isEmpty())
            window_->setWindowTitle(caption);
        if (fixedSize.isValid())
            window_->setFixedSize(fixedSize);
    }

    // A box layout on the parent with the margins and spacing given (none by default), for the
    // components that dock to the parent's edges or fill it.
    QVBoxLayout* Column(QWidget* parent, QMargins margins = QMargins(), int spacing = 0)
    {
        return Box<QVBoxLayout>(parent, margins, spacing);
    }
    QHBoxLayout* Row(QWidget* parent, QMargins margins = QMargins(), int spacing = 0)
    {
        return Box<QHBoxLayout>(parent, margins, spacing);
    }

    // Creates the component T in its parent. The caption is a button's or label's text, a group
    // box's or menu's title, an action's text, or the window title of any other widget. The
    // handler, a lambda or a member function of the window, answers the component's main event:
    // a button's click, an action's trigger, a timer's timeout, a combo box's choice by the user.
    template <class T, class Handler = std::nullptr_t>
    T* Add(QObject* parent, const char* name, const QString& caption = QString(),
           const TPlace& place = TPlace(), Handler handler = nullptr)
    {
        T* component = Create<T>(parent, caption);
        component->setObjectName(QString::fromLatin1(name));
        if constexpr (std::is_base_of_v<QWidget, T>)
            place.Apply(component);
        if constexpr (!std::is_same_v<Handler, std::nullptr_t>)
            Connect(component, Wrap(std::move(handler)));
        return component;
    }

private:
    template <class TBox>
    TBox* Box(QWidget* parent, QMargins margins, int spacing)
    {
        auto* box = new TBox(parent);
        box->setContentsMargins(margins);
        box->setSpacing(spacing);
        return box;
    }

    template <class T>
    T* Create(QObject* parent, const QString& caption)
    {
        if constexpr (std::is_base_of_v<QAction, T>) {
            auto* action = new T(caption, parent);
            if (auto* holder = qobject_cast<QWidget*>(parent))
                holder->addAction(action);
            return action;
        } else if constexpr (std::is_base_of_v<QWidget, T>) {
            auto* widget = new T(qobject_cast<QWidget*>(parent));
            if (!caption.isEmpty())
                SetCaption(widget, caption);
            return widget;
        } else {
            return new T(parent);
        }
    }

    template <class T>
    static void SetCaption(T* widget, const QString& caption)
    {
        if constexpr (requires { widget->setText(caption); })
            widget->setText(caption);
        else if constexpr (requires { widget->setTitle(caption); })
            widget->setTitle(caption);
        else
            widget->setWindowTitle(caption);
    }

    template <class Handler>
    auto Wrap(Handler handler)
    {
        if constexpr (std::is_member_function_pointer_v<Handler>)
            return [window = window_, handler] { (window->*handler)(); };
        else
            return handler;
    }

    template <class T, class Slot>
    void Connect(T* component, Slot slot)
    {
        if constexpr (std::is_base_of_v<QAbstractButton, T>)
            QObject::connect(component, &QAbstractButton::clicked, window_, [slot] { slot(); });
        else if constexpr (std::is_base_of_v<QAction, T>)
            QObject::connect(component, &QAction::triggered, window_, [slot] { slot(); });
        else if constexpr (std::is_base_of_v<QTimer, T>)
            QObject::connect(component, &QTimer::timeout, window_, slot);
        else if constexpr (std::is_base_of_v<QComboBox, T>)
            QObject::connect(component, &QComboBox::activated, window_, [slot] { slot(); });
        else
            static_assert(sizeof(T) == 0, "no main event for this class: connect its signal below the line");
    }

    TWindow* window_;
};
