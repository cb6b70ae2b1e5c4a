// The attachment lists' descriptors.
#include "AttachmentListKinds.h"

#include "framework/data/FieldEntry.h"
#include "framework/data/ZWStateUnit.h"

using namespace Qt::StringLiterals;

namespace records {

// Describes the attachment list windows as data: which columns they read, their captions, sizes
// and owner fields. Archive lists are filled in by one function and archive detail lists start
// from that result and override parts of it, while student, class, teacher and score lists are
// converted from compact rows of literals. The descriptors are built on first request and kept in
// function-local statics, so the references that windows hold to them stay valid while the program
// runs. AttachmentFields derives the columns from such a descriptor.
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
    if (list.OrderFirst)
        fields.push_back(order);
    fields.push_back(title);
    fields.push_back(note);
    // Not shown, the order number is still read: new rows are numbered from it.
    if (!list.OrderFirst)
        fields.push_back(list.OrderShown ? order : FieldEntry(order).Shown(false));
    // The last two columns are hidden but must be read: the list window writes the owner into each
    // new row, and its update statements find a row by key and owner together.
    for (const FieldEntry& entry : {FieldEntry(u"CREATE_NAME"_s, u"建档人员"_s, u"C"_s).Find(u"T"_s).Width(10),
                                    FieldEntry(u"CREATE_DATE"_s, u"建档日期"_s, u"D"_s).Find(u"D"_s),
                                    FieldEntry(u"EDIT_NAME"_s, u"修改人员"_s, u"C"_s).Find(u"T"_s).Width(10),
                                    FieldEntry(u"EDIT_DATE"_s, u"修改日期"_s, u"D"_s).Find(u"D"_s),
                                    FieldEntry(kind.OwnerField, kind.OwnerField, u"C"_s).Required().Shown(false),
                                    FieldEntry(kind.KeyField, list.KeyCaption, u"C"_s).Required().Shown(false)})
        fields.push_back(entry);
    return fields;
}

QString ListCaption(const AttachmentListKind& list)
{
    // The leading title is fetched at each call, so a detail list's caption follows the current
    // ArchiveDetailTitle; a list without that function gets its fixed caption alone.
    return (list.CaptionTitle ? list.CaptionTitle() : QString()) + list.Caption;
}

namespace attachmentLists {

namespace {

// These captions are functions rather than stored strings because the descriptors are built once
// and kept. Reading the variable each time a title is made lets a caption that changes later still
// show up.
QString archiveIdCaption() { return ArchiveIdCaption; }
QString archiveNameCaption() { return ArchiveNameCaption; }
QString detailTitle() { return ArchiveDetailTitle; }
QString detailIdCaption() { return ArchiveDetailFieldCaptions.value(u"DETAIL_ARCHIVE_ID"_s); }
// When this comes back empty, the list window leaves the owner's name out of its title line
// altogether.
QString detailNameCaption() { return ArchiveDetailFieldCaptions.value(u"DETAIL_ARCHIVE_NAME"_s); }

AttachmentListKind archiveList(const AttachmentKind& kind, const QString& formName, const QString& caption,
                               const QString& layoutTable, const QString& layoutFormName, const QString& emptyEdit)
{
    AttachmentListKind list;
    // The address is kept, so the kind has to outlive the list; passing a temporary would leave
    // this pointer dangling.
    list.Kind = &kind;
    list.FormName = formName;
    list.Caption = caption;
    list.LayoutTable = layoutTable;
    list.LayoutFormName = layoutFormName;
    list.EmptyEditMessage = emptyEdit;
    // Picture lists put a required order number in the first column. Document lists place it after
    // the note, where OrderShown decides whether it is visible.
    list.OrderFirst = kind.Pictures;
    list.DoubleClickViews = false;
    list.KeyCaption = u"纪录编号重复"_s;
    list.StepRowTop = kind.Pictures ? 31 : 32;
    list.OwnerNumberField = u"ARCHIVE_ID"_s;
    list.OwnerNameField = u"ARCHIVE_NAME"_s;
    list.OwnerNumberCaption = &archiveIdCaption;
    list.OwnerNameCaption = &archiveNameCaption;
    return list;
}

// A detail's list differs from its archive's in its owner and its captions.
AttachmentListKind detailList(const AttachmentKind& kind, const QString& formName, const QString& caption,
                              const QString& layoutTable, const QString& layoutFormName, const QString& emptyEdit)
{
    // What is not overridden below, such as the window names, OrderFirst and StepRowTop, comes
    // from archiveList, so a change there reaches the detail lists too.
    AttachmentListKind list = archiveList(kind, formName, caption, layoutTable, layoutFormName, emptyEdit);
    list.CaptionTitle = &detailTitle;
    // This has a visible effect for documents only: they get false, so their order column is read
    // but hidden. Pictures have OrderFirst set, and AttachmentFields then never looks at
    // OrderShown.
    list.OrderShown = kind.Pictures;
    list.DoubleClickViews = true;
    list.KeyCaption = u"纪录编号"_s;
    list.OwnerNumberField = u"DETAIL_ARCHIVE_ID"_s;
    list.OwnerNameField = u"DETAIL_ARCHIVE_NAME"_s;
    list.OwnerNumberCaption = &detailIdCaption;
    list.OwnerNameCaption = &detailNameCaption;
    return list;
}

} // namespace

const AttachmentListKind& ArchiveDocuments()
{
    // Built on the first call and shared by later ones; C++ guarantees that the initialisation
    // runs once even if threads race for it.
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

// The lists of students, classes and teaching teachers: titled with the owner's names, without
// captions; the student lists share their grid layouts with the class lists.
struct OwnerList {
    // The rows are filled by position, so adding, removing or reordering a member shifts the
    // meaning of the values in every initialiser, the score lists' included.
    const char16_t *table, *formName, *caption, *layoutTable, *layoutFormName, *emptyEdit, *number, *name,
        *separator;
    bool steps, hides;
    // Used by rows that leave it out. In a window 790 wide the title then starts at (790 - 775) /
    // 2 = 7 in whole pixels; the teachers' 769 starts it at 10.
    int titleWidth = 775;
};

AttachmentListKind ownerList(const OwnerList& o)
{
    // Reads up to the terminating zero, so u"" becomes an empty string, which the title code tests
    // for.
    const auto text = [](const char16_t* t) { return QString::fromUtf16(t); };
    AttachmentListKind list;
    list.Kind = &attachments::KindOf(text(o.table));
    list.FormName = text(o.formName);
    list.Caption = text(o.caption);
    list.LayoutTable = text(o.layoutTable);
    list.LayoutFormName = text(o.layoutFormName);
    list.EmptyEditMessage = text(o.emptyEdit);
    list.OrderFirst = true;
    list.OrderByTitle = true;
    // An empty number field makes the title begin with the OwnerClassName set by the opener, as in
    // the teacher lists; an empty name field leaves only the first part, as in the class lists.
    list.OwnerNumberField = text(o.number);
    list.OwnerNameField = text(o.name);
    list.OwnerSeparator = text(o.separator);
    // When false, the list window hides its four stepping buttons.
    list.StepsOwners = o.steps;
    list.HidesEditingWithoutRight = o.hides;
    list.Width = 790;
    list.Height = 450;
    list.TitleWidth = o.titleWidth;
    return list;
}

// The teaching teachers' document list keeps its layout beside the employees' document list,
// as its picture list does beside the employees' pictures.
const OwnerList OwnerLists[] = {
    {u"ZW_STUDENTS_MASTER_FILE_TABLE", u"SelectStudentsFileForm", u"学生电子文档保存浏览窗口",
     u"SYS_SELECT_STUDENTS_FILE_TABLE", u"SelectStudentsFileForm", u"没有学生电子文档资料", u"CLASS_NAME",
     u"STUDENTS_NAME", u"  ", true, true},
    {u"ZW_STUDENTS_MASTER_PICTURE_TABLE", u"SelectStudentsPictureForm", u"学生图片保存浏览窗口",
     u"SYS_SELECT_STUDENTS_PICTURE_TABLE", u"SelectStudentsPictureForm", u"没有学生图片资料", u"CLASS_NAME",
     u"STUDENTS_NAME", u"  ", true, true},
    {u"ZW_CLASS_MASTER_FILE_TABLE", u"SelectClassFileForm", u"班级电子文档保存浏览窗口",
     u"SYS_SELECT_STUDENTS_FILE_TABLE", u"SelectStudentsFileForm", u"没有班级电子文档资料", u"CLASS_NAME", u"",
     u"", true, false},
    {u"ZW_CLASS_MASTER_PICTURE_TABLE", u"SelectClassPictureForm", u"班级图片保存浏览窗口",
     u"SYS_SELECT_STUDENTS_PICTURE_TABLE", u"SelectStudentsPictureForm", u"没有班级图片资料", u"CLASS_NAME", u"",
     u"", true, false},
    {u"ZW_STUDENTS_EMPLOYEE_MASTER_FILE_TABLE", u"SelectStudentsEmployeeFileForm", u"电子文档保存浏览窗口",
     u"SYS_SELECT_EMPLOYEE_FILE_TABLE", u"SelectEmployeeFileForm", u"没有授课教师电子文档资料", u"",
     u"STUDENTS_EMPLOYEE_NAME", u" ", false, false, 769},
    {u"ZW_STUDENTS_EMPLOYEE_MASTER_PICTURE_TABLE", u"SelectStudentsEmployeePictureForm",
     u"授课教师图片资料保存浏览窗口", u"SYS_SELECT_EMPLOYEE_PICTURE_TABLE", u"SelectEmployeePictureForm",
     u"没有员工图片资料", u"", u"STUDENTS_EMPLOYEE_NAME", u" ", false, false, 769},
};

// The vector is filled completely before anyone sees it and is const afterwards. The getters below
// return references to its elements, which a later push_back could invalidate by moving them.
const std::vector<AttachmentListKind>& ownerLists()
{
    static const std::vector<AttachmentListKind> lists = [] {
        std::vector<AttachmentListKind> made;
        for (const OwnerList& o : OwnerLists)
            made.push_back(ownerList(o));
        return made;
    }();
    return lists;
}

} // namespace

// These indexes follow the row order of OwnerLists, and nothing checks the match: inserting a row
// at the top would make this return the new row and shift the five getters after it. New rows
// belong at the end.
const AttachmentListKind& StudentDocuments() { return ownerLists()[0]; }
const AttachmentListKind& StudentPictures() { return ownerLists()[1]; }
const AttachmentListKind& ClassDocuments() { return ownerLists()[2]; }
const AttachmentListKind& ClassPictures() { return ownerLists()[3]; }
const AttachmentListKind& TeacherDocuments() { return ownerLists()[4]; }
const AttachmentListKind& TeacherPictures() { return ownerLists()[5]; }

// Gives pointers into the shared vector in table order, valid for as long as the descriptors
// themselves. The score lists are built separately and are not among them.
std::vector<const AttachmentListKind*> StudentSideLists()
{
    std::vector<const AttachmentListKind*> lists;
    for (const AttachmentListKind& list : ownerLists())
        lists.push_back(&list);
    return lists;
}

const AttachmentListKind& ArchiveDetailDocuments()
{
    // The layout form name equals that of the archive document list but the layout table differs,
    // unlike the picture lists, where both are the same.
    static const AttachmentListKind list =
        detailList(attachments::ArchiveDetailDocuments(), u"SelectArchivesDetailFileForm"_s, u"电子文档保存浏览窗口"_s,
                   u"SYS_SELECT_ARCHIVE_DETAIL_FILE_TABLE"_s, u"SelectArchivesFileForm"_s, u"没有档案资料"_s);
    return list;
}

const AttachmentListKind& ArchiveDetailPictures()
{
    static const AttachmentListKind list =
        detailList(attachments::ArchiveDetailPictures(), u"SelectArchiveDetailPictureForm"_s, u"图片保存浏览窗口"_s,
                   u"SYS_SELECT_ARCHIVE_PICTURE_TABLE"_s, u"SelectArchivePictureForm"_s, u"没有图片资料"_s);
    return list;
}

namespace {

// Score windows differ from the other owner lists only in being 460 high instead of 450. The row
// may be a temporary, since its texts are copied into the list before it goes away.
AttachmentListKind scoreList(const OwnerList& o)
{
    AttachmentListKind list = ownerList(o);
    list.Height = 460;
    return list;
}

} // namespace

// The score's own title replaces the owner line; the layout keys are the students' lists'.
const AttachmentListKind& ScoreDocuments()
{
    static const AttachmentListKind list = scoreList(
        {u"ZW_STUDENTS_SUBJECT_MASTER_FILE_TABLE", u"SelectStudentsSubjectFileForm", u"学生成绩电子文档保存浏览窗口",
         u"SYS_SELECT_STUDENTS_FILE_TABLE", u"SelectStudentsFileForm", u"没有学生电子文档资料", u"CLASS_NAME",
         u"STUDENTS_NAME", u"  ", true, true});
    return list;
}

const AttachmentListKind& ScorePictures()
{
    // The two closing flags keep the stepping buttons and hide the editing ones when the add right
    // is missing; the omitted title width falls back to 775.
    static const AttachmentListKind list = scoreList(
        {u"ZW_STUDENTS_SUBJECT_MASTER_PICTURE_TABLE", u"SelectStudentsSubjectPictureForm", u"学生成绩图片保存浏览窗口",
         u"SYS_SELECT_STUDENTS_PICTURE_TABLE", u"SelectStudentsPictureForm", u"没有学生图片资料", u"CLASS_NAME",
         u"STUDENTS_NAME", u"  ", true, true});
    return list;
}

} // namespace attachmentLists

} // namespace records
