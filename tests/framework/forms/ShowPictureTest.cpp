// The picture viewer: loading by the title's extension, fitting with its margin, dragging.
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

#include "framework/forms/ShowPictureFormUnit.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"
#include "support/TestFiles.h"

namespace {

// Writes pictures into a temporary folder, loads them into the viewer under a title and compares
// the picture's place with the size of the panel around it. The file name and the title are
// separate on purpose: the stored name has no extension, so the title alone tells how to load it.
class ShowPictureTest : public ::testing::Test {
protected:
    // A picture of the size in the format, stored without extension as the attachments are.
    QString picture(const QString& name, QSize size, const char* format)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(200, 40, 40));
        const QString path = dir.filePath(name);
        // The format is named explicitly because Qt has no file extension to derive it from.
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    // The viewer at a known panel size (the window fills it).
    void place(TShowPictureForm& viewer)
    {
        viewer.resize(800, 600);
        viewer.show();
        // Fitting is repeated after showing, when the panel has the size the checks read back.
        viewer.FitPicture();
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
};

TEST_F(ShowPictureTest, SmallPictureAtItsOwnSizeCentred)
{
    // The upper-case extension belongs to the cases: the comparison must ignore case.
    for (const auto& [title, format] : {std::pair{"photo.bmp", "BMP"}, {"photo.JPG", "JPEG"}, {"p.jpeg", "JPEG"}}) {
        TShowPictureForm viewer;
        ASSERT_TRUE(viewer.LoadPicture(picture("1", {200, 100}, format), title)) << title;
        place(viewer);
        const QSize panel = viewer.Panel2->size();
        EXPECT_EQ(viewer.Image1->size(), QSize(200, 100));
        EXPECT_EQ(viewer.Image1->x(), (panel.width() - 200) / 2);
        // Thirty pixels of height are kept free. With a panel 600 high the top is (600 - 100 - 30)
        // / 2 = 235. For a half, nearbyint goes to the even number, so 233.5 gives 234.
        EXPECT_EQ(viewer.Image1->y(), int(std::nearbyint((panel.height() - 100 - 30) / 2.0)));
    }
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(ShowPictureTest, LargePicturesFitWithTheirProportions)
{
    TShowPictureForm wide;
    ASSERT_TRUE(wide.LoadPicture(picture("2", {4000, 1000}, "BMP"), "wide.bmp"));
    place(wide);
    const QSize panel = wide.Panel2->size();
    EXPECT_EQ(wide.Image1->width(), panel.width());
    // The width is the limit here: on a panel 800 wide, 4000 x 1000 becomes 800 x 200.
    EXPECT_EQ(wide.Image1->height(), int(std::nearbyint(panel.width() * 1000.0 / 4000)));
    EXPECT_EQ(wide.Image1->x(), 0);

    TShowPictureForm tall;
    ASSERT_TRUE(tall.LoadPicture(picture("3", {500, 3000}, "JPEG"), "tall.jpg"));
    place(tall);
    // The height is the limit here, less the margin: on a panel 600 high the picture is 570 high
    // and 570 * 500 / 3000 = 95 wide. The margin takes up the remaining height, so the top is 0.
    // The panel size is that of the first viewer, which was placed the same way.
    EXPECT_EQ(tall.Image1->height(), panel.height() - 30);
    EXPECT_EQ(tall.Image1->width(), int(std::nearbyint((panel.height() - 30) * 500.0 / 3000)));
    EXPECT_EQ(tall.Image1->y(), 0);
    tall.grab().save(dir.filePath("viewer.png"));
}

TEST_F(ShowPictureTest, DraggingMovesThePicture)
{
    TShowPictureForm viewer;
    ASSERT_TRUE(viewer.LoadPicture(picture("4", {200, 100}, "BMP"), "a.bmp"));
    place(viewer);
    const QPoint start = viewer.Image1->pos();
    const QPoint inside = viewer.Image1->geometry().center();
    // The mouse events go to Label1, not to the picture, so the press has to be matched against
    // the picture's area. The picture then moves by the distance dragged, not to the pointer.
    QTest::mousePress(viewer.Label1, Qt::LeftButton, {}, inside);
    QTest::mouseMove(viewer.Label1, inside + QPoint(30, 20));
    QTest::mouseRelease(viewer.Label1, Qt::LeftButton, {}, inside + QPoint(30, 20));
    EXPECT_EQ(viewer.Image1->pos(), start + QPoint(30, 20));
    // Outside the picture a press starts nothing.
    QTest::mousePress(viewer.Label1, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseMove(viewer.Label1, QPoint(5, 5));
    // The position is still the one left by the first drag.
    EXPECT_EQ(viewer.Image1->pos(), start + QPoint(30, 20));
}

TEST_F(ShowPictureTest, DamagedFileGivesBothTextsAndNoWindow)
{
    const QString damaged = dir.filePath("5");
    // The content cannot be decoded, but the .jpg title makes the viewer try.
    ASSERT_TRUE(test::writeFile(damaged, "\xFF\xD8\xFF\xE0 not really a jpeg"));
    ShowPictureFile("图片显示窗口", damaged, "scan.jpg");
    // Two messages in order, one for the failed loading and one for the failed opening.
    EXPECT_EQ(dialogs.texts(), (QStringList{"图形文件装载过程发生错误", "图片文件打开错误"}));
    EXPECT_EQ(test::shownWindow<TShowPictureForm>(), nullptr);
}

TEST_F(ShowPictureTest, OtherExtensionOpensAnEmptyViewer)
{
    test::whenShown<TShowPictureForm>([](TShowPictureForm* viewer) {
        EXPECT_EQ(viewer->windowTitle(), "图片显示窗口");
        // An extension outside the loaded ones is no error: no message appears and the viewer
        // opens without a picture, even though the file holds a valid one.
        EXPECT_FALSE(viewer->Image1->isVisible());
        viewer->close();
    });
    ShowPictureFile("图片显示窗口", picture("6", {20, 20}, "BMP"), "notes.gif");
    EXPECT_TRUE(dialogs.calls().empty());

    // Counterpart with a supported extension: the window opens maximised and the picture shows.
    test::whenShown<TShowPictureForm>([](TShowPictureForm* viewer) {
        EXPECT_TRUE(viewer->isMaximized());
        EXPECT_TRUE(viewer->Image1->isVisible());
        viewer->close();
    });
    ShowPictureFile("图片显示窗口", picture("7", {20, 20}, "JPEG"), "photo.jpeg");
}

} // namespace
