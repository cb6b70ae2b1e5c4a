// The attachment lists' descriptors.
#include "AttachmentListKinds.h"

#include <stdexcept>

#include "framework/data/FieldEntry.h"
#include "framework/data/ZWStateUnit.h"

using namespace Qt::StringLiterals;

namespace records {

TFieldsDataArray AttachmentFields(const AttachmentListKind& list)
{
    const AttachmentKind& kind = *list.Kind;
    // Widths in characters, so that the seven columns fit the window until the user's own
    // layout widens them: at the columns' sizes the 255-character title and note alone would
    // push the others out of sight.
    const FieldEntry order = list.OrderFirst ? FieldEntry(kind.OrderField, u"序号"_s, u"N"_s).Required().Width(6)
                                             : FieldEntry(kind.OrderField, u"序号"_s, u"C"_s).Width(6);
    const FieldEntry title = FieldEntry(kind.TitleField, kind.TitleCaption, u"C"_s).Required().Width(24);
    const FieldEntry note = FieldEntry(u"NOTE"_s, u"备注"_s, u"C"_s).Find(u"T"_s).Width(16);
    TFieldsDataArray fields;
    if (list.OrderFirst) {
        fields.push_back(order);
        fields.push_back(title);
        fields.push_back(note);
    } else {
        fields.push_back(title);
        fields.push_back(note);
        fields.push_back(order);
    }
    for (const FieldEntry& entry : {FieldEntry(u"CREATE_NAME"_s, u"建档人员"_s, u"C"_s).Find(u"T"_s).Width(10),
                                    FieldEntry(u"CREATE_DATE"_s, u"建档日期"_s, u"D"_s).Find(u"D"_s),
                                    FieldEntry(u"EDIT_NAME"_s, u"修改人员"_s, u"C"_s).Find(u"T"_s).Width(10),
                                    FieldEntry(u"EDIT_DATE"_s, u"修改日期"_s, u"D"_s).Find(u"D"_s),
                                    FieldEntry(kind.OwnerField, kind.OwnerField, u"C"_s).Required().Shown(false),
                                    FieldEntry(kind.KeyField, u"纪录编号重复"_s, u"C"_s).Required().Shown(false)})
        fields.push_back(entry);
    return fields;
}

namespace attachmentLists {

namespace {

AttachmentListKind archiveList(const AttachmentKind& kind, const QString& formName, const QString& caption,
                               const QString& layoutTable, const QString& layoutFormName, const QString& emptyEdit)
{
    AttachmentListKind list;
    list.Kind = &kind;
    list.FormName = formName;
    list.Caption = caption;
    list.LayoutTable = layoutTable;
    list.LayoutFormName = layoutFormName;
    list.EmptyEditMessage = emptyEdit;
    list.OrderFirst = kind.Pictures;
    list.StepRowTop = kind.Pictures ? 31 : 32;
    list.OwnerNumberField = u"ARCHIVE_ID"_s;
    list.OwnerNameField = u"ARCHIVE_NAME"_s;
    list.OwnerNumberCaption = &ArchiveIdCaption;
    list.OwnerNameCaption = &ArchiveNameCaption;
    return list;
}

} // namespace

const AttachmentListKind& ArchiveDocuments()
{
    static const AttachmentListKind list =
        archiveList(attachments::ArchiveDocuments(), u"SelectArchivesMasterFileForm"_s, u"档案电子文档保存浏览窗口"_s,
                    u"SYS_SELECT_ARCHIVE_MASTER_FILE_TABLE"_s, u"SelectArchivesFileForm"_s, u"没有档案资料"_s);
    return list;
}

// The layout keys are the archive detail picture list's too: a user's layout serves both.
const AttachmentListKind& ArchivePictures()
{
    static const AttachmentListKind list =
        archiveList(attachments::ArchivePictures(), u"SelectArchiveMasterPictureForm"_s, u"档案图片保存浏览窗口"_s,
                    u"SYS_SELECT_ARCHIVE_PICTURE_TABLE"_s, u"SelectArchivePictureForm"_s, u"没有图片资料"_s);
    return list;
}

namespace {

const AttachmentKind& kindOf(const QString& table)
{
    if (const AttachmentKind* kind = attachments::KindOfTable(table))
        return *kind;
    throw std::logic_error("no attachment kind for " + table.toStdString());
}

// A student's list is titled with the class and the name, as the student windows head it.
AttachmentListKind studentList(const QString& table, const QString& formName, const QString& caption,
                               const QString& layoutTable, const QString& emptyEdit)
{
    AttachmentListKind list;
    list.Kind = &kindOf(table);
    list.FormName = formName;
    list.Caption = caption;
    list.LayoutTable = layoutTable;
    list.LayoutFormName = formName;
    list.EmptyEditMessage = emptyEdit;
    list.OrderFirst = list.Kind->Pictures;
    list.OwnerNumberField = u"CLASS_NAME"_s;
    list.OwnerNameField = u"STUDENTS_NAME"_s;
    return list;
}

} // namespace

const AttachmentListKind& StudentDocuments()
{
    static const AttachmentListKind list =
        studentList(u"ZW_STUDENTS_MASTER_FILE_TABLE"_s, u"SelectStudentsFileForm"_s, u"学生电子文档保存浏览窗口"_s,
                    u"SYS_SELECT_STUDENTS_FILE_TABLE"_s, u"没有电子文档资料"_s);
    return list;
}

const AttachmentListKind& StudentPictures()
{
    static const AttachmentListKind list =
        studentList(u"ZW_STUDENTS_MASTER_PICTURE_TABLE"_s, u"SelectStudentsPictureForm"_s, u"学生图片保存浏览窗口"_s,
                    u"SYS_SELECT_STUDENTS_PICTURE_TABLE"_s, u"没有图片资料"_s);
    return list;
}

// The score's own title replaces the owner line; the layout keys are the students' lists'.
const AttachmentListKind& ScoreDocuments()
{
    static const AttachmentListKind list = [] {
        AttachmentListKind l = studentList(u"ZW_STUDENTS_SUBJECT_MASTER_FILE_TABLE"_s, u"SelectStudentsSubjectFileForm"_s,
                                           u"学生成绩电子文档保存浏览窗口"_s, u"SYS_SELECT_STUDENTS_FILE_TABLE"_s,
                                           u"没有学生电子文档资料"_s);
        l.LayoutFormName = u"SelectStudentsFileForm"_s;
        return l;
    }();
    return list;
}

const AttachmentListKind& ScorePictures()
{
    static const AttachmentListKind list = [] {
        AttachmentListKind l = studentList(u"ZW_STUDENTS_SUBJECT_MASTER_PICTURE_TABLE"_s,
                                           u"SelectStudentsSubjectPictureForm"_s, u"学生成绩图片保存浏览窗口"_s,
                                           u"SYS_SELECT_STUDENTS_PICTURE_TABLE"_s, u"没有学生图片资料"_s);
        l.LayoutFormName = u"SelectStudentsPictureForm"_s;
        return l;
    }();
    return list;
}

} // namespace attachmentLists

} // namespace records
