/*
 * Checks the splash window's version label, its layout, its optional picture and the global
 * pointer to it. Each test runs with the program file name pointed at an empty temporary folder,
 * so a picture is found only when the test saves one there. The program name and the deployment
 * mode are process-wide, so they are set before a window is built and reset afterwards.
 */
#include "shell/ClientSettings.h"
#include "shell/Identity.h"
#include "shell/LoginFace.h"

#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A temporary program folder with a program file "QuillCW"; the mode is restored afterwards.
class LoginFaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        SetExeFileName(dir_.path() + "/QuillCW");
        savedMode_ = GetDeploymentMode();
    }
    void TearDown() override
    {
        SetExeFileName(QString());
        SetDeploymentMode(savedMode_);
    }
    QString Folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QChar savedMode_;
};

}  // namespace

TEST_F(LoginFaceTest, LabelShowsTheModeNameAloneOrWithTheBuild)
{
    // Three modes show the name alone and two add the build; a null mode has no name, which leaves
    // the blank before Build.
    const QList<QPair<QChar, QString>> cases{{u'd', "单机版"},
                                             {u'w', "网络版"},
                                             {u'o', "远程版"},
                                             {u'y', "Quill云 Build 9.31"},
                                             {u'e', "WEB版 Build 9.31"},
                                             {QChar(), " Build 9.31"}};
    for (const auto& [mode, text] : cases) {
        SCOPED_TRACE(text.toStdString());
        SetDeploymentMode(mode);
        TfrmLoginFace splash;
        splash.show();
        EXPECT_EQ(splash.lblVersion->text(), text);
    }
}

TEST_F(LoginFaceTest, LayoutWithoutAPicture)
{
    TfrmLoginFace splash;
    EXPECT_EQ(splash.size(), QSize(487, 276));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(splash.lblVersion->pos(), QPoint(25, 259));
    EXPECT_EQ(splash.lblVersion->font().family(), "宋体");
    EXPECT_EQ(splash.lblVersion->font().pointSize(), 9);
    EXPECT_TRUE(splash.Image1->pixmap().isNull());
}

TEST_F(LoginFaceTest, ThePictureNextToTheProgramIsShownAndSizesTheWindow)
{
    // The size differs from the 487 by 276 used without a picture, so a match can come only from
    // the picture.
    QImage picture(400, 250, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    ASSERT_TRUE(picture.save(Folder() + "/QuillCW.jpg", "JPG"));
    TfrmLoginFace splash;
    EXPECT_FALSE(splash.Image1->pixmap().isNull());
    EXPECT_EQ(splash.size(), QSize(400, 250));
}

TEST_F(LoginFaceTest, FreeingTheSplashClearsItsPointer)
{
    frmLoginFace = new TfrmLoginFace();
    FreeLoginFace();
    EXPECT_EQ(frmLoginFace, nullptr);
    frmLoginFace = new TfrmLoginFace();
    // Deleting the window directly must clear the global pointer too, not just FreeLoginFace.
    delete frmLoginFace;
    EXPECT_EQ(frmLoginFace, nullptr);
}
