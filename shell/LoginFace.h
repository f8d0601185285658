#pragma once
// The splash window shown while the program starts: the picture next to the program file and
// the deployment mode with the build. The main window frees it once it is shown.
#include <QWidget>

class QLabel;

class TfrmLoginFace : public QWidget {
    Q_OBJECT
public:
    explicit TfrmLoginFace(QWidget* parent = nullptr);
    ~TfrmLoginFace() override;

    QLabel* Image1;
    QLabel* lblVersion;

    // The picture file: the program file's path with the extension ".jpg".
    static QString PictureFileName();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
};

// The splash of the running start-up, null once freed.
extern TfrmLoginFace* frmLoginFace;
// Frees the splash, when there is one.
void FreeLoginFace();
