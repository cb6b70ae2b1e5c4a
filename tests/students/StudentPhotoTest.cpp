// The student's photo on the record card: loading each kind of file, replacing, deleting,
// exporting, the display while moving between students, a failing copy and a failing post,
// the photo of a deleted student; and a look at the card with the default layout and a photo.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cctype>
#include <gtest/gtest.h>

#include "StudentCardFixture.h"
#include "framework/controls/ZW3DLABELUnit.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/forms/SelectItemFormUnit.h"
#include "framework/forms/SelectItemQueryFormUnit.h"
#include "platform/db/Field.h"
#include "platform/ui/Guarded.h"
#include "students/EditStudentsFormUnit.h"
#include "support/FileSizeLimit.h"
#include "support/WhenShown.h"
#include "support/TestFiles.h"

using namespace Qt::StringLiterals;

namespace {

const QString StoreError = u"照片文件转存过程发生错误"_s;
const QString NotAPicture = u"只能装载BMP或JPEG格式的照片文件"_s;

class StudentPhotoTest : public StudentCardFixture {
protected:
    std::unique_ptr<TEditStudentsForm> card(const char* recordId, bool addRight = true)
    {
        openList();
        EXPECT_TRUE(locate(recordId));
        auto form = std::make_unique<TEditStudentsForm>();
        form->EditDataSet = rows;
        form->FieldDefinitions = definitions;
        form->CheckRules = checks;
        form->Rights.AddRight = addRight;
        form->SelectedClassName = u"二班"_s;
        form->show();
        dialogs.clear();
        return form;
    }

    static bool shown(TEditStudentsForm& form)
    {
        const QPixmap pixmap = form.Image->pixmap();
        return form.Image->isVisibleTo(&form) && !pixmap.isNull();
    }
    static QRgb shownColour(TEditStudentsForm& form) { return form.Image->pixmap().toImage().pixel(5, 5); }

    QByteArray photoBytes(const char* recordId) const { return test::fileBytes(photoPath(QString::fromLatin1(recordId))); }
};

// Each kind of chosen file on a student without a photo: what is stored, kept, shown and said.
struct LoadCase {
    const char* name;
    const char* file;
    const char* format; // null: not a picture at all
    const char* stored;
    bool present;
    bool shown;
    const char* message;
};

const LoadCase LoadCases[] = {
    {"bmp", "face.bmp", "BMP", ".BMP", true, true, ""},
    {"jpeg", "face.jpeg", "JPEG", ".JPEG", true, true, ""},
    {"jpg_mixed_case", "Face.Jpg", "JPEG", ".JPG", true, true, ""},
    {"png", "face.png", "PNG", "", false, false, "只能装载BMP或JPEG格式的照片文件"},
    {"no_extension", "face", "JPEG", "", false, false, "只能装载BMP或JPEG格式的照片文件"},
    {"broken_jpeg", "broken.jpg", nullptr, "", false, false, "照片文件装载过程发生错误"},
};

class StudentPhotoLoad : public StudentPhotoTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(StudentPhotoLoad, StoresKeepsShowsAndTellsAsListed)
{
    const LoadCase& c = GetParam();
    QString path;
    if (c.format) {
        path = picture(QString::fromLatin1(c.file), c.format);
    } else {
        path = installed.writeScratch(QString::fromLatin1(c.file), "not a picture");
    }
    auto form = card("3");
    dialogs.answerPath(path);
    form->LoadPhoto();
    EXPECT_EQ(stored(u"3"_s, u"STUDENTS_PICTURE"_s), QString::fromLatin1(c.stored));
    EXPECT_EQ(QFile::exists(photoPath(u"3"_s)), c.present);
    EXPECT_EQ(shown(*form), c.shown);
    EXPECT_EQ(dialogs.boxTexts().join(u"/"_s), QString::fromUtf8(c.message));
    EXPECT_EQ(rows->State(), db::DataSetState::Browse);
    EXPECT_EQ(field("STUDENTS_PICTURE"), QString::fromLatin1(c.stored));
    EXPECT_FALSE(QFile::exists(photoPath(u"3"_s) + u".new"_s));
}

INSTANTIATE_TEST_SUITE_P(Files, StudentPhotoLoad, ::testing::ValuesIn(LoadCases),
                         [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// A new photo replaces the old one; on a verified student as well, written as the photo alone:
// the card never opens the row for editing.
TEST_F(StudentPhotoTest, ANewPhotoReplacesTheOldOneWithoutOpeningTheRow)
{
    givePhoto(u"2"_s, u".BMP"_s, "BMP", Qt::red);
    auto form = card("2");
    EXPECT_EQ(shownColour(*form), QColor(Qt::red).rgb());
    dialogs.answerPath(picture(u"new.jpg"_s, "JPEG", Qt::blue));
    form->LoadPhoto();
    EXPECT_TRUE(dialogs.boxTexts().isEmpty()) << dialogs.boxTexts().join(u"/"_s).toStdString();
    EXPECT_EQ(stored(u"2"_s, u"STUDENTS_PICTURE, STUDENTS_NAME, STATUS"_s), u".JPG|李四|已审核"_s);
    EXPECT_EQ(QImage::fromData(photoBytes("2"), "JPEG").isNull(), false);
    EXPECT_TRUE(shown(*form));
    EXPECT_EQ(rows->State(), db::DataSetState::Browse);
    EXPECT_TRUE(form->findChild<QLineEdit*>(u"ZWDBEdit5"_s)->isReadOnly());
    EXPECT_TRUE(form->button_photo->isEnabled());
}

// A copy that cannot be made keeps the old photo and the row that names it.
TEST_F(StudentPhotoTest, AFailingCopyKeepsTheOldPhotoAndItsRow)
{
    givePhoto(u"1"_s, u".BMP"_s, "BMP", Qt::red);
    const QByteArray before = photoBytes("1");
    ASSERT_TRUE(QDir().mkpath(photoPath(u"1"_s) + u".new"_s)); // the staged copy cannot be written
    auto form = card("1");
    const QString chosen = picture(u"new.jpg"_s, "JPEG", Qt::blue);
    dialogs.answerPath(chosen);
    form->LoadPhoto();
    EXPECT_EQ(dialogs.boxTexts(), QStringList{StoreError + u"\r\n照片文件:"_s + chosen + u"\r\n文件夹 "_s +
                                              installed.dataFileFolder() + u" 不能写入,请检查它的写入权限和磁盘空间"_s});
    EXPECT_EQ(dialogs.last().caption, u"错误信息"_s);
    EXPECT_EQ(stored(u"1"_s, u"STUDENTS_PICTURE"_s), u".BMP"_s);
    EXPECT_EQ(photoBytes("1"), before);
    EXPECT_EQ(shownColour(*form), QColor(Qt::red).rgb());
    EXPECT_EQ(rows->State(), db::DataSetState::Browse);
}

// A row change that cannot be written keeps the old photo too, and cancels the change.
TEST_F(StudentPhotoTest, AFailingPostKeepsTheOldPhotoAndItsRow)
{
    givePhoto(u"1"_s, u".BMP"_s, "BMP", Qt::red);
    const QByteArray before = photoBytes("1");
    database().exec("CREATE TRIGGER refuse_photo BEFORE UPDATE OF STUDENTS_PICTURE ON ZW_STUDENTS_TABLE "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    auto form = card("1");
    dialogs.answerPath(picture(u"new.jpg"_s, "JPEG", Qt::blue));
    form->LoadPhoto();
    // The query tells why the row was not written, in the one box shown.
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"数据保存过程发生错误"_s});
    EXPECT_EQ(stored(u"1"_s, u"STUDENTS_PICTURE"_s), u".BMP"_s);
    EXPECT_EQ(photoBytes("1"), before);
    EXPECT_FALSE(QFile::exists(photoPath(u"1"_s) + u".new"_s));
    EXPECT_EQ(rows->State(), db::DataSetState::Browse);
    EXPECT_EQ(field("STUDENTS_PICTURE"), u".BMP"_s);
    EXPECT_EQ(shownColour(*form), QColor(Qt::red).rgb());
    EXPECT_TRUE(form->DS->ActiveColor);
}

// A student deleted meanwhile in another window takes no photo: the query says so, and no
// file is left in the folder for the row that is gone.
TEST_F(StudentPhotoTest, AStudentDeletedMeanwhileTakesNoPhotoFile)
{
    auto form = card("1");
    database().exec("DELETE FROM ZW_STUDENTS_TABLE WHERE STUDENTS_RECORD_ID = '1'");
    dialogs.answerPath(picture(u"new.jpg"_s, "JPEG", Qt::blue));
    form->LoadPhoto();
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"该记录已被其它用户删除或在其它窗口被删除"_s});
    EXPECT_FALSE(QFile::exists(photoPath(u"1"_s)));
    EXPECT_FALSE(QFile::exists(photoPath(u"1"_s) + u".new"_s));
    EXPECT_FALSE(shown(*form));
}

// A cleared column that cannot be written keeps the photo and its file.
TEST_F(StudentPhotoTest, AFailingPhotoDeleteKeepsBoth)
{
    givePhoto(u"1"_s, u".BMP"_s, "BMP", Qt::red);
    database().exec("CREATE TRIGGER refuse_photo BEFORE UPDATE OF STUDENTS_PICTURE ON ZW_STUDENTS_TABLE "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    auto form = card("1");
    dialogs.answerYes();
    ui::guarded([&] { form->DeletePhoto(); });
    EXPECT_EQ(dialogs.boxTexts(), (QStringList{u"是否删除照片 ?"_s, u"数据保存过程发生错误"_s}));
    EXPECT_EQ(stored(u"1"_s, u"STUDENTS_PICTURE"_s), u".BMP"_s);
    EXPECT_TRUE(QFile::exists(photoPath(u"1"_s)));
    EXPECT_EQ(field("STUDENTS_PICTURE"), u".BMP"_s);
    EXPECT_EQ(rows->State(), db::DataSetState::Browse);
    EXPECT_TRUE(shown(*form));
}

// Deleting asks, then clears the column at once and removes the file with it; No keeps both.
TEST_F(StudentPhotoTest, DeletingAPhotoWritesTheClearedColumnAtOnce)
{
    givePhoto(u"2"_s, u".BMP"_s, "BMP", Qt::red);
    auto form = card("2");
    dialogs.answerNo();
    form->DeletePhoto();
    EXPECT_EQ(stored(u"2"_s, u"STUDENTS_PICTURE"_s), u".BMP"_s);
    EXPECT_TRUE(QFile::exists(photoPath(u"2"_s)));
    EXPECT_TRUE(shown(*form));
    dialogs.clear();
    dialogs.answerYes();
    form->DeletePhoto();
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"是否删除照片 ?"_s});
    EXPECT_EQ(stored(u"2"_s, u"STUDENTS_PICTURE, STATUS"_s), u"|已审核"_s);
    EXPECT_FALSE(QFile::exists(photoPath(u"2"_s)));
    EXPECT_FALSE(shown(*form));
    EXPECT_EQ(rows->State(), db::DataSetState::Browse);
    EXPECT_TRUE(form->findChild<QLineEdit*>(u"ZWDBEdit5"_s)->isReadOnly());
    dialogs.clear();
    form->DeletePhoto();
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"没有该学员的照片资料"_s});
}

// A reference to a file that is gone can be removed, and the user is told.
TEST_F(StudentPhotoTest, AReferenceToAMissingFileCanBeDeleted)
{
    givePhoto(u"1"_s, u".JPG"_s, "JPEG", Qt::red);
    QFile::remove(photoPath(u"1"_s));
    auto form = card("1");
    dialogs.answerYes();
    form->DeletePhoto();
    EXPECT_EQ(dialogs.boxTexts(), (QStringList{u"是否删除照片 ?"_s, u"照片文件不存在,已删除该学员的照片资料"_s}));
    EXPECT_EQ(stored(u"1"_s, u"STUDENTS_PICTURE"_s), u""_s);
}

// One student's photo is never left on screen for another.
TEST_F(StudentPhotoTest, MovingShowsEachStudentsOwnPhotoOrNone)
{
    givePhoto(u"1"_s, u".BMP"_s, "BMP", Qt::red);
    givePhoto(u"3"_s, u".JPG"_s, "JPEG", Qt::green);
    QFile::remove(photoPath(u"3"_s));
    auto form = card("1");
    EXPECT_TRUE(shown(*form));
    form->button1_next->click();
    EXPECT_FALSE(shown(*form));
    form->button1_next->click();
    EXPECT_FALSE(shown(*form));
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"学生名称:王五\r\n该学生的照片文件不存在"_s});
    database().exec("UPDATE ZW_STUDENTS_TABLE SET STUDENTS_PICTURE = '.PNG' WHERE STUDENTS_RECORD_ID = '2'");
    QFile::copy(photoPath(u"1"_s), photoPath(u"2"_s));
    rows->Refresh();
    form->button1_first->click();
    EXPECT_EQ(shownColour(*form), QColor(Qt::red).rgb());
    form->button1_next->click();
    EXPECT_FALSE(shown(*form));
}

// The photo button: with the add right a choice of three; without it, export or "没有照片".
TEST_F(StudentPhotoTest, ThePhotoButtonOffersItsChoicesByTheAddRight)
{
    givePhoto(u"1"_s, u".BMP"_s, "BMP", Qt::red);
    auto form = card("1");
    QString title;
    QStringList choices;
    test::whenShown<TSelectItemQueryForm>([&](TSelectItemQueryForm* window) {
        title = window->windowTitle();
        window->RadioGroup->SetItemIndex(2);
        window->Button_ok->click();
    });
    const QString target = installed.scratchPath(u"out.bmp"_s);
    dialogs.answerPath(target);
    form->button_photo->click();
    EXPECT_EQ(title, u"操作选择窗口"_s);
    EXPECT_EQ(dialogs.calls().front().text, u"张三.BMP"_s);
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"图片成功导出到："_s + target});
    EXPECT_EQ(QFile(target).size(), QFile(photoPath(u"1"_s)).size());

    auto viewer = std::make_unique<TEditStudentsForm>();
    viewer->EditDataSet = rows;
    viewer->FieldDefinitions = definitions;
    viewer->show();
    rows->Next();
    dialogs.clear();
    viewer->button_photo->click(); // no add right: export at once, here with nothing to export
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"没有照片"_s});
}

// The export writes the name as the clerk typed it, whatever its extension or none: nothing is
// added or changed behind the clerk's back, and no other file appears.
TEST_F(StudentPhotoTest, TheExportWritesTheNameAsTyped)
{
    givePhoto(u"1"_s, u".JPG"_s, "JPEG", Qt::red);
    auto form = card("1", false);
    int tried = 0;
    for (const char* typed : {"张三照片", "out.png", "out.JPG", "out.jpg.bak"}) {
        SCOPED_TRACE(typed);
        const QString folder = installed.scratchPath(u"export-%1"_s.arg(++tried));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString target = QDir(folder).filePath(QString::fromUtf8(typed));
        dialogs.clear();
        dialogs.answerPath(target);
        QTest::mouseClick(form->button_photo, Qt::LeftButton);
        EXPECT_EQ(dialogs.boxTexts(), QStringList{u"图片成功导出到："_s + target});
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QString::fromUtf8(typed)});
        EXPECT_EQ(test::fileBytes(target), photoBytes("1"));
    }
}

// An export over a file the clerk already has: when the disk takes only part of the copy, the
// old file stays byte for byte with nothing beside it and the failure is told; a copy that fits
// replaces it.
TEST_F(StudentPhotoTest, AnExportReplacesAnExistingFileOnlyWithAWholeCopy)
{
    givePhoto(u"1"_s, u".BMP"_s, "BMP", Qt::red);
    auto form = card("1", false);
    const QString folder = installed.scratchPath(u"exports"_s);
    const QString target = QDir(folder).filePath(u"张三.BMP"_s);
    const QByteArray clerks = "the clerk's own picture";
    ASSERT_TRUE(test::writeFile(target, clerks));
    const auto held = [&] { return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot); };
    const QStringList before = held();
    {
        const test::FileSizeLimit fullDisk(photoBytes("1").size() / 3);
        dialogs.answerPath(target);
        QTest::mouseClick(form->button_photo, Qt::LeftButton);
    }
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"图片导出错误"_s});
    EXPECT_EQ(test::fileBytes(target), clerks);
    EXPECT_EQ(held(), before);

    dialogs.clear();
    dialogs.answerPath(target);
    QTest::mouseClick(form->button_photo, Qt::LeftButton);
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"图片成功导出到："_s + target});
    EXPECT_EQ(test::fileBytes(target), photoBytes("1"));
    EXPECT_EQ(held(), before);
}

// A deleted student's photo goes after the delete; a student kept keeps it.
TEST_F(StudentPhotoTest, DeletingAStudentRemovesItsPhotoAfterTheDelete)
{
    givePhoto(u"1"_s, u".BMP"_s, "BMP", Qt::red);
    givePhoto(u"3"_s, u".BMP"_s, "BMP", Qt::green);
    auto form = card("1");
    dialogs.answerNo();
    form->button_delete->click();
    EXPECT_TRUE(QFile::exists(photoPath(u"1"_s)));
    dialogs.answerYes();
    form->button_delete->click();
    EXPECT_EQ(stored(u"1"_s, u"STUDENTS_NAME"_s), u"<none>"_s);
    EXPECT_FALSE(QFile::exists(photoPath(u"1"_s)));
    EXPECT_TRUE(QFile::exists(photoPath(u"3"_s)));
    EXPECT_EQ(form->Label2400->Caption(), u"一班"_s); // the row now current
}

// The rest of the photo's failures, each told and changing nothing.
TEST_F(StudentPhotoTest, EveryOtherFailureIsToldAndChangesNothing)
{
    givePhoto(u"1"_s, u".BMP"_s, "BMP", Qt::red);
    auto form = card("1");
    const QString missing = installed.scratchPath(u"gone.jpg"_s);
    dialogs.answerPath(missing);
    form->LoadPhoto();
    dialogs.answerPath(installed.scratchPath(u"no/such/folder/out.bmp"_s));
    form->ExportPhoto();
    QFile::remove(photoPath(u"1"_s));
    dialogs.answerPath(installed.scratchPath(u"out.bmp"_s));
    form->ExportPhoto();
    // The attachment folder cannot be made where a file stands in its place.
    QDir(installed.dataFileFolder()).removeRecursively();
    ASSERT_TRUE(test::writeFile(installed.dataFileFolder()));
    dialogs.answerPath(picture(u"new.jpg"_s, "JPEG", Qt::blue));
    form->LoadPhoto();
    EXPECT_EQ(dialogs.boxTexts(),
              (QStringList{u"照片文件:"_s + missing + u"\r\n该照片文件不存在"_s, u"图片导出错误"_s, u"\"1\"图片文件不存在"_s,
                           u"文件夹 "_s + installed.dataFileFolder() + u" 建立过程发生错误"_s}));
    EXPECT_EQ(stored(u"1"_s, u"STUDENTS_PICTURE"_s), u".BMP"_s);
}

// The card as a user sees it: the default layout, a photo, the sex as text. Saved for a look.
TEST_F(StudentPhotoTest, Screenshot)
{
    QImage portrait(QSize(100, 120), QImage::Format_RGB32);
    portrait.fill(QColor(0xE8, 0xD0, 0xB0));
    for (int y = 20; y < 70; ++y)
        for (int x = 30; x < 70; ++x)
            portrait.setPixel(x, y, qRgb(0x60, 0x40, 0x30));
    const QString path = installed.scratchPath(u"portrait.jpg"_s);
    ASSERT_TRUE(portrait.save(path, "JPEG"));
    auto form = card("1");
    dialogs.answerPath(path);
    form->LoadPhoto();
    ASSERT_TRUE(shown(*form));
    const QImage grab = form->grab().toImage();
    EXPECT_TRUE(grab.save(QStringLiteral(ZW_SCREENSHOT_DIR "/student_card.png")));
    form->button_edit->click();
    EXPECT_TRUE(form->grab().toImage().save(QStringLiteral(ZW_SCREENSHOT_DIR "/student_card_editing.png")));
    rows->CancelRow();
}

} // namespace
