#pragma once
// A text that acts on a click: the rate of a foreign-currency cell and the item links under the
// voucher lines.
#include <QLabel>
#include <functional>

class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLinkLabel(QWidget* parent = nullptr);
    // Shows the text and takes the size it needs.
    void SetCaption(const QString& text);

    std::function<void(QObject* sender)> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};
