#pragma once
// The grid's in-place editor: an edit box laid over the current cell that turns into the editor
// kind the column asks for (text, button, check box, drop-down list, calendar, money entry), and
// its two drop-down windows.
#include <QCalendarWidget>
#include <QDate>
#include <QElapsedTimer>
#include <QListWidget>

#include "controls/ExEdit.h"

class TCustomExGrid;
class TInplaceEdit;

// The drop-down list of combo cells, with incremental search by typed characters.
class TPopupListbox : public QListWidget {
    Q_OBJECT
public:
    explicit TPopupListbox(TInplaceEdit* owner);
    const QString& SearchText() const { return searchText_; }
    // Milliseconds since the previous typed character; tests may set it.
    void SetLastKeyTime(qint64 msecsAgo) { lastKeyOffset_ = msecsAgo; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TInplaceEdit* owner_;
    QString searchText_;
    QElapsedTimer lastKey_;
    qint64 lastKeyOffset_ = -1;
};

// The drop-down month calendar of date cells.
class TPopupMonthCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    explicit TPopupMonthCalendar(TInplaceEdit* owner);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    TInplaceEdit* owner_;
};

class TInplaceEdit : public TCustomExEdit {
    Q_OBJECT
public:
    explicit TInplaceEdit(TCustomExGrid* grid);

    TCustomExGrid* Grid() const { return grid_; }
    void Move(const QRect& r);
    void UpdateLoc(const QRect& r);
    void Hide();
    void UpdateContents();
    void Deselect();
    void SetFocus();
    void CloseUp(bool accept);
    void DropDown();
    bool PosEqual(const QRect& r) const { return geometry() == r; }

    TControlType EditorKind() const { return kind_; }
    bool CheckMode() const { return checkMode_; }
    TPopupListbox* PickList() const { return pickList_; }
    TPopupMonthCalendar* Calendar() const { return calendar_; }
    QWidget* ActiveDropDown() const { return activeDropDown_; }

    // Used by the grid.
    void SetTextSilently(const QString& text);
    void TypeChar(QChar ch);
    void RestoreLoadedText();
    void SetClickTime(quint64 t) { clickTime_ = t; }
    void ToggleCheck();
    void PostCommit();
    void PasteFiltered();

protected:
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void KeyPress(QChar& key) override;
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void InternalMove(const QRect& r, bool redraw);
    void PrepareButton();
    void SyncModes();
    TGridCol* CurrentColumn() const;
    void SelectTextItem();

    TCustomExGrid* grid_;
    quint64 clickTime_ = 0;
    TControlType kind_ = ctDefault;
    TPopupListbox* pickList_ = nullptr;
    TPopupMonthCalendar* calendar_ = nullptr;
    QWidget* activeDropDown_ = nullptr;
    bool checkMode_ = false;
    bool loading_ = false;
    QString loadedText_;
};
