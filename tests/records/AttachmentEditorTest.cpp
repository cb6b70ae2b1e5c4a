// The attachment editor of every list kind of the records layer, through its real list window:
// what each kind lets be typed while a row is added, and a chosen file that takes the stored
// one's place only with the row's save, so that a refused save and a cancel keep both.
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "framework/controls/ZWEditUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/data/AttachmentStore.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/SelectItemQueryFormUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "records/attachments/AttachmentEditForm.h"
#include "records/attachments/AttachmentListForm.h"
#include "support/InstalledDatabase.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"

using namespace Qt::StringLiterals;
using records::AttachmentListKind;
using test::fileBytes;

namespace {

struct EditorCase {
    const char* name;
    const AttachmentListKind& (*list)();
    bool noteTyped;
    int orderDigits; // 0: shown only
    const char* columns; // the grid's visible columns
    bool byTitle;        // ordered by order number, then title
    bool doubleClick;    // a double click views or exports
    bool exportFiltered; // the editor's export offers the picture filter
};

void PrintTo(const EditorCase& c, std::ostream* out) { *out << c.name; }

namespace lists = records::attachmentLists;

const EditorCase Cases[] = {
    {"archive_documents", &lists::ArchiveDocuments, false, 0, "文件名称,备注,序号,建档人员,建档日期,修改人员,修改日期", false, false, false},
    {"archive_pictures", &lists::ArchivePictures, false, 0, "序号,图片名称,备注,建档人员,建档日期,修改人员,修改日期", false, false, true},
    {"detail_documents", &lists::ArchiveDetailDocuments, false, 0, "文件名称,备注,建档人员,建档日期,修改人员,修改日期", false, true, false},
    {"detail_pictures", &lists::ArchiveDetailPictures, false, 0, "序号,图片名称,备注,建档人员,建档日期,修改人员,修改日期", false, true, true},
    {"student_documents", &lists::StudentDocuments, true, 5, "序号,文件名称,备注,建档人员,建档日期,修改人员,修改日期", true, true, false},
    {"student_pictures", &lists::StudentPictures, true, 4, "序号,图片名称,备注,建档人员,建档日期,修改人员,修改日期", true, true, false},
    {"class_documents", &lists::ClassDocuments, true, 5, "序号,文件名称,备注,建档人员,建档日期,修改人员,修改日期", true, true, false},
    {"class_pictures", &lists::ClassPictures, true, 4, "序号,图片名称,备注,建档人员,建档日期,修改人员,修改日期", true, true, false},
    {"teacher_documents", &lists::TeacherDocuments, true, 5, "序号,文件名称,备注,建档人员,建档日期,修改人员,修改日期", true, true, false},
    {"teacher_pictures", &lists::TeacherPictures, true, 4, "序号,图片名称,备注,建档人员,建档日期,修改人员,修改日期", true, true, false},
    {"score_documents", &lists::ScoreDocuments, true, 5, "序号,文件名称,备注,建档人员,建档日期,修改人员,修改日期", true, true, false},
    {"score_pictures", &lists::ScorePictures, true, 4, "序号,图片名称,备注,建档人员,建档日期,修改人员,修改日期", true, true, false},
};

QByteArray pictureBytes(const QColor& colour)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

class AttachmentEditorTest : public test::InstalledDatabaseTest, public ::testing::WithParamInterface<EditorCase> {
protected:
    void SetUp() override
    {
        ProgramDir = installed.programFolder();
        TodayText = u"2026-12-27"_s;
        // The owner's key and what the kinds' title lines read.
        owners = OpenSql(db::MainDatabaseName,
                         u"SELECT 'O1' AS "_s + kind().OwnerField +
                             u", '001' AS ARCHIVE_ID, 'a' AS ARCHIVE_NAME, '001' AS DETAIL_ARCHIVE_ID, 'd' AS "
                             u"DETAIL_ARCHIVE_NAME, 'c' AS CLASS_NAME, 's' AS STUDENTS_NAME, 't' AS STUDENTS_EMPLOYEE_NAME"_s);
    }
    const AttachmentKind& kind() const { return *GetParam().list().Kind; }

    QString source(const QString& name, const QByteArray& bytes) { return installed.writeScratch(name, bytes); }
    QStringList rows()
    {
        const AttachmentKind& k = kind();
        return test::rowTexts(database(), u"SELECT "_s + k.OrderField + u", "_s + k.TitleField +
                                              u", COALESCE(NOTE, '') FROM "_s + k.Table + u" ORDER BY "_s + k.OrderField);
    }
    QStringList storedFiles() { return QDir(installed.dataFileFolder()).entryList(QDir::Files); }
    QString fileName() const { return kind().Pictures ? u"photo.jpg"_s : u"report.txt"_s; }

    // The list on the owner, shown modally; act runs while it is shown.
    void showList(const std::function<void(records::AttachmentListForm*)>& act)
    {
        records::AttachmentListForm list(GetParam().list());
        list.OwnerDataSet = owners.get();
        test::whenShown<records::AttachmentListForm>([&](records::AttachmentListForm* shown) {
            act(shown);
            shown->button_close->click();
        });
        list.ShowModal();
    }
    // The editor opened by the list's button, with keys typed as a user would.
    static void inEditor(QPushButton* opener, const std::function<void(TAttachmentEditForm*)>& act)
    {
        test::whenShown<TAttachmentEditForm>([act](TAttachmentEditForm* editor) {
            act(editor);
            editor->close();
        });
        opener->click();
    }
    void choose(TAttachmentEditForm* editor, const QString& path)
    {
        dialogs.answerPath(path);
        QTest::mouseClick(editor->ZWDBComboEdit1->Button(), Qt::LeftButton);
    }
    // A row added through the editor with the old file; its id.
    QString addStored(records::AttachmentListForm* list)
    {
        const QString first = source(fileName(), old);
        inEditor(list->button_add, [&](TAttachmentEditForm* editor) {
            choose(editor, first);
            QTest::keyClick(editor->ZWDBEdit1, Qt::Key_F8);
        });
        return list->Query->FieldByName(kind().KeyField)->AsString();
    }
    // The stored file exported to the target through the button (the list's view-or-export
    // button, the editor's title button): the option window answered with the export, the
    // save dialog with the target. What the window said last.
    QString exportFrom(QWidget* button, const QString& target)
    {
        const int exportChoice = kind().ViewFirst ? 2 : 1;
        test::whenShown<TSelectItemQueryForm>([exportChoice](TSelectItemQueryForm* options) {
            options->RadioGroup->SetItemIndex(exportChoice - 1);
            options->Button_ok->click();
        });
        dialogs.answerPath(target);
        QTest::mouseClick(button, Qt::LeftButton);
        return dialogs.last().text;
    }
    // The editor of the list's current row, shown only to export through its title button.
    void exportFromEditor(records::AttachmentListForm* list, const std::function<void(TAttachmentEditForm*)>& act)
    {
        inEditor(list->button_edit, [&](TAttachmentEditForm* editor) {
            QTest::keyClick(editor->ZWDBEdit1, Qt::Key_F9);
            act(editor);
        });
    }
    static void retype(QWidget* edit, const QString& text)
    {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    ScriptedDialogs dialogs;
    std::unique_ptr<db::DataSet> owners;
    // The stored file and the one that replaces it.
    QByteArray old = GetParam().list().Kind->Pictures ? pictureBytes(Qt::red) : QByteArray("old");
    const QByteArray replaced = GetParam().list().Kind->Pictures ? pictureBytes(Qt::blue) : QByteArray("new");
};

// The title only ever names the chosen file; note and order number as the kind says.
TEST_P(AttachmentEditorTest, EachKindLetsTypeWhatItsListSays)
{
    const QString path = source(fileName(), kind().Pictures ? pictureBytes(Qt::red) : QByteArray("minutes"));
    showList([&](records::AttachmentListForm* list) {
        QStringList shown;
        for (int i = 0; i < list->DBGrid->model()->columnCount(); ++i)
            if (!list->DBGrid->isColumnHidden(i))
                shown << list->DBGrid->model()->headerData(i, Qt::Horizontal).toString();
        EXPECT_EQ(shown.join(u','), QString::fromUtf8(GetParam().columns));
        EXPECT_EQ(list->AttachmentListSql.endsWith(u","_s + kind().TitleField), GetParam().byTitle)
            << list->AttachmentListSql.toStdString();
        inEditor(list->button_add, [&](TAttachmentEditForm* editor) {
            choose(editor, path);
            retype(editor->ZWDBComboEdit1, u"typed.pdf"_s);
            retype(editor->ZWDBEdit2, u"note one"_s);
            retype(editor->ZWDBEdit1, u"1234567"_s);
            QTest::keyClick(editor->ZWDBEdit1, Qt::Key_F8);
        });
        // The option window, when a double click opens it, is closed again unanswered.
        bool offered = false;
        QTimer::singleShot(0, [&offered] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* options = qobject_cast<TSelectItemQueryForm*>(window); options && options->isVisible()) {
                    offered = true;
                    options->close();
                }
        });
        const QPoint cell = list->DBGrid->visualRect(list->DBGrid->model()->index(0, 1)).center();
        QTest::mousePress(list->DBGrid->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseRelease(list->DBGrid->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(list->DBGrid->viewport(), Qt::LeftButton, {}, cell);
        QApplication::processEvents();
        EXPECT_EQ(offered, GetParam().doubleClick);
    });
    const QString order = GetParam().orderDigits ? u"1234567"_s.left(GetParam().orderDigits) : u"1"_s;
    EXPECT_EQ(rows(), QStringList{order + u'|' + fileName() + u'|' + (GetParam().noteTyped ? u"note one"_s : QString())})
        << dialogs.texts().join(u',').toStdString();
    EXPECT_EQ(storedFiles().size(), 1);
}

// A new file for a stored row, then a refused save (the order number emptied) and a cancel: row and file stay; a save
// that goes through stores the new file under the row's id.
using AttachmentReplaceTest = AttachmentEditorTest;

TEST_P(AttachmentReplaceTest, ARefusedSaveThenCancelKeepsTheOldFile)
{
    const QString second = source(u"new"_s + fileName(), replaced);
    showList([&](records::AttachmentListForm* list) {
        const QString id = addStored(list);
        inEditor(list->button_edit, [&](TAttachmentEditForm* editor) {
            dialogs.answerYes();
            choose(editor, second);
            EXPECT_EQ(editor->ZWDBComboEdit1->text(), u"new"_s + fileName());
            EXPECT_TRUE(editor->button_cancel->isEnabled());
            retype(editor->ZWDBEdit1, {});
            QTest::keyClick(editor->ZWDBEdit1, Qt::Key_F8);
            EXPECT_EQ(dialogs.last().text, u"序号必须有一个值"_s);
            EXPECT_EQ(list->Query->State(), db::DataSetState::Edit);
            EXPECT_EQ(fileBytes(attachments::StoredPath(id)), old) << "the old file until the row is written";
            QTest::keyClick(editor->ZWDBEdit1, Qt::Key_F9);
        });
        EXPECT_EQ(rows(), QStringList{u"1|"_s + fileName() + u'|'});
        EXPECT_EQ(fileBytes(attachments::StoredPath(id)), old);
        EXPECT_EQ(storedFiles(), QStringList{id});

        inEditor(list->button_edit, [&](TAttachmentEditForm* editor) {
            dialogs.answerYes();
            choose(editor, second);
            retype(editor->ZWDBEdit1, u"3"_s);
            QTest::keyClick(editor->ZWDBEdit1, Qt::Key_F8);
        });
        EXPECT_EQ(rows(), QStringList{u"3|new"_s + fileName() + u'|'});
        EXPECT_EQ(fileBytes(attachments::StoredPath(id)), replaced);
        EXPECT_EQ(storedFiles(), QStringList{id});
    });
}

// Every kind, also those whose order number cannot be typed: the database refuses the row's
// write; the close box is refused while the row is edited, and the cancel that follows keeps
// row and file, leaving no staged copy. Once the database takes it, the new file is stored.
using AttachmentRefusedWriteTest = AttachmentEditorTest;

TEST_P(AttachmentRefusedWriteTest, ThenCancelKeepsTheOldFile)
{
    const QString second = source(u"new"_s + fileName(), replaced);
    showList([&](records::AttachmentListForm* list) {
        const QString id = addStored(list);
        const QStringList before = rows();
        database().exec(u"CREATE TRIGGER refuse BEFORE UPDATE ON "_s + kind().Table +
                        u" BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
        inEditor(list->button_edit, [&](TAttachmentEditForm* editor) {
            dialogs.answerYes();
            choose(editor, second);
            dialogs.clear();
            QTest::keyClick(editor->ZWDBEdit1, Qt::Key_F8);
            EXPECT_FALSE(dialogs.texts().isEmpty()) << "the refusal is told";
            for (const QString& text : dialogs.texts())
                EXPECT_FALSE(text.contains(u"refused"_s) || text.contains(u"UPDATE"_s)) << text.toStdString();
            EXPECT_EQ(list->Query->State(), db::DataSetState::Edit);
            EXPECT_EQ(fileBytes(attachments::StoredPath(id)), old) << "the old file until the row is written";
            dialogs.clear();
            EXPECT_FALSE(editor->close()) << "the close box does not leave an edited row";
            EXPECT_EQ(dialogs.texts(), QStringList{u"必须先按“保存”或“取消”按钮后才能关闭窗口"_s});
            EXPECT_EQ(fileBytes(attachments::StoredPath(id)), old);
            QTest::keyClick(editor->ZWDBEdit1, Qt::Key_F9);
        });
        EXPECT_EQ(rows(), before);
        EXPECT_EQ(fileBytes(attachments::StoredPath(id)), old);
        EXPECT_EQ(storedFiles(), QStringList{id}) << "no staged copy is left";

        database().exec(u"DROP TRIGGER refuse"_s);
        inEditor(list->button_edit, [&](TAttachmentEditForm* editor) {
            dialogs.answerYes();
            choose(editor, second);
            QTest::keyClick(editor->ZWDBEdit1, Qt::Key_F8);
        });
        EXPECT_EQ(fileBytes(attachments::StoredPath(id)), replaced);
        EXPECT_EQ(storedFiles(), QStringList{id});
    });
}

// An export that cannot be written: the list calls the failed copy a copy, the document editor
// an export; pictures say "复制错误" in both.
TEST_P(AttachmentEditorTest, AFailedExportSaysTheWindowsOwnText)
{
    const QString target = installed.scratchPath(u"no such folder/out.bin"_s);
    QStringList said;
    showList([&](records::AttachmentListForm* list) {
        addStored(list);
        said << exportFrom(list->button_find, target);
        exportFromEditor(list, [&](TAttachmentEditForm* editor) {
            said << exportFrom(editor->ZWDBComboEdit1->Button(), target);
        });
    });
    EXPECT_EQ(said, kind().Pictures ? (QStringList{u"图片文件复制错误"_s, u"图片文件复制错误"_s})
                                    : (QStringList{u"电子文档复制错误"_s, u"电子文档导出错误"_s}));
    EXPECT_FALSE(QFileInfo::exists(target));
}

// An export over a file the clerk already has, from the list and from the editor: when the
// disk takes only part of the copy, the old file stays byte for byte with nothing beside it and
// the window says its own failure text; once the copy fits, it replaces the old file. The list's
// save dialog offers no filter, the editor's the one its kind gives.
TEST_P(AttachmentEditorTest, AnExportReplacesAnExistingFileOnlyWithAWholeCopy)
{
    // Larger than a few of the copy's blocks, so that the limit stops it part way.
    old.append(QByteArray(300000, 'z'));
    const QString folder = installed.scratchPath(u"exports"_s);
    const QString target = QDir(folder).filePath(u"out.bin"_s);
    const QByteArray clerks = "the clerk's own file";
    ASSERT_TRUE(test::writeFile(target, clerks));
    const auto folderHolds = [&] {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot);
    };
    const auto failedExport = [&](QWidget* button) {
        const test::FileSizeLimit fullDisk(old.size() / 3);
        return exportFrom(button, target);
    };
    QStringList failures, filters;
    showList([&](records::AttachmentListForm* list) {
        addStored(list);
        failures << failedExport(list->button_find);
        filters << dialogs.last(ScriptedDialogs::Kind::SaveFile).filter;
        EXPECT_EQ(test::fileBytes(target), clerks);
        EXPECT_EQ(folderHolds(), QStringList{u"out.bin"_s});
        exportFromEditor(list, [&](TAttachmentEditForm* editor) {
            failures << failedExport(editor->ZWDBComboEdit1->Button());
            filters << dialogs.last(ScriptedDialogs::Kind::SaveFile).filter;
            EXPECT_EQ(test::fileBytes(target), clerks);
            EXPECT_EQ(folderHolds(), QStringList{u"out.bin"_s});
        });

        EXPECT_EQ(exportFrom(list->button_find, target), kind().ExportDone + target);
        EXPECT_EQ(test::fileBytes(target), old);
        ASSERT_TRUE(test::writeFile(target, clerks));
        exportFromEditor(list, [&](TAttachmentEditForm* editor) {
            EXPECT_EQ(exportFrom(editor->ZWDBComboEdit1->Button(), target), kind().ExportDone + target);
        });
        EXPECT_EQ(test::fileBytes(target), old);
        EXPECT_EQ(folderHolds(), QStringList{u"out.bin"_s});
    });
    EXPECT_EQ(failures, (QStringList{kind().ListExportError, kind().ExportError}));
    EXPECT_EQ(filters, (QStringList{QString(), GetParam().exportFiltered ? attachments::PictureFilter : QString()}));
}

std::string caseName(const ::testing::TestParamInfo<EditorCase>& info) { return info.param.name; }

// The kinds whose order number can be typed, so emptied.
std::vector<EditorCase> typedOrders()
{
    std::vector<EditorCase> cases;
    for (const EditorCase& c : Cases)
        if (c.orderDigits > 0)
            cases.push_back(c);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Kinds, AttachmentEditorTest, ::testing::ValuesIn(Cases), caseName);
INSTANTIATE_TEST_SUITE_P(Kinds, AttachmentReplaceTest, ::testing::ValuesIn(typedOrders()), caseName);
INSTANTIATE_TEST_SUITE_P(Kinds, AttachmentRefusedWriteTest, ::testing::ValuesIn(Cases), caseName);

} // namespace
