#pragma once
// The about box of the help menu: the start-up splash picture, the box exactly its size; a click
// on the picture closes it.
#include <QDialog>

class QLabel;

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* owner = nullptr);

    QLabel* Image1;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

void ShowAbout();
