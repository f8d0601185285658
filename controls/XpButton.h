#pragma once
// Push buttons drawn by the program in a flat style with rounded corners, a light vertical
// gradient and coloured frames for the hot, focused and pressed states.
#include <QColor>
#include <QPushButton>

// The drawing shared by both button classes.
class TXpButtonLook {
public:
    QColor StartColor = QColor(255, 255, 255);
    QColor EndColor = QColor(214, 208, 197);
    bool Hot = false;
    bool Pressed = false;
    // Paints the whole face into an off-screen image and copies it onto the button in one step.
    void Draw(QPushButton& button, bool isDefault) const;
    static void SetRegion(QPushButton& button);
};

class TXpButton : public QPushButton {
    Q_OBJECT
public:
    explicit TXpButton(QWidget* parent = nullptr);
    explicit TXpButton(const QString& caption, QWidget* parent = nullptr);
    TXpButtonLook& Look() { return look_; }
    bool IsHot() const { return look_.Hot; }
    bool IsPressed() const { return look_.Pressed; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    TXpButtonLook look_;
};

// The same button on a bitmap button: it can carry a glyph and a modal result.
class TXpBitBtn : public TXpButton {
    Q_OBJECT
public:
    explicit TXpBitBtn(QWidget* parent = nullptr) : TXpButton(parent) {}
    explicit TXpBitBtn(const QString& caption, QWidget* parent = nullptr) : TXpButton(caption, parent) {}
    int ModalResult = 0;
};
