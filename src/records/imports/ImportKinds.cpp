// The descriptors of the three imports. Texts are the windows' own; where a text names the
// detail title, ImportKind::retitled renames it.
#include "ImportKinds.h"

#include "records/layout/Catalogues.h"

using namespace Qt::StringLiterals;

namespace records {

namespace {

// The second red line is the same in every map dialog; the first line's break differs.
const QString NoteTail = u"的数据资料,字符字段可以导入任意类型的资料,包括日期和数据资料。"_s;

ImportKind makeArchiveDetailImport()
{
    ImportKind k;
    k.Name = u"ArchiveDetail"_s;
    k.Catalogue = &ArchiveDetailCatalogue();
    k.MapTable = u"ZW_INTO_ARCHIVE_DETAIL_FIELD_TABLE"_s;
    k.Caption = u"档案明细资料从Excel文件导入窗口"_s;
    k.FileLabel = u"选择档案明细资料的Excel文件"_s;
    k.FileFilter = u"Excel|*.doc;*.xls;*.docx;*.xlsx"_s;
    k.StartRefusals = {{StartCheck::FileChosen, u"必须选择要导入档案明细的Excel文件"_s},
                       {StartCheck::SheetOpen, u"没有打开Excel文件"_s},
                       {StartCheck::SheetHasRows, u"Excel文件里没有档案明细"_s}};
    k.Question = u"是否开始导入"_s;
    k.MapCaption = u"EXCEL导入字段设置窗口"_s;
    k.MapColumnsHeading = u"档案明细资料字段"_s;
    // The detail dialog's own notice is not worded; it follows the other two dialogs.
    k.MapTakenColumnText = u"已有此项档案明细资料导入字段"_s;
    // The detail dialog breaks its note before "Excel 里的数据资料".
    k.MapNotes = {u"注意: 档案明细资料的日期字段只能导入Excel 里的日期资料,数据字段只能导入"_s,
                  u"Excel 里"_s + NoteTail};
    k.NumberColumn = u"DETAIL_ARCHIVE_ID"_s;
    k.NumberCaption = u"资料编号"_s;
    k.RowLogHead = u"档案明细:"_s;
    k.RowLogFailure = u"该档案明细导入过程发生错误，没能导入到数据库中"_s;
    k.DoneText = u"档案明细资料导入完成"_s;
    k.DefaultTitle = u"档案明细资料"_s;
    k.TitleNoun = u"档案明细"_s;
    return k;
}

ImportKind makeArchiveImport()
{
    ImportKind k;
    k.Name = u"Archive"_s;
    // Staged archives have the archive's columns and definitions.
    k.Catalogue = &ArchiveCatalogue();
    k.MapTable = u"ZW_INTO_ARCHIVE_FIELD_TABLE"_s;
    k.Caption = u"档案资料从Excel文件导入临时中转库窗口"_s;
    k.FileLabel = u"选择记录挡案资料的Excel文件"_s;
    k.TargetLabel = u"档案类别选择"_s;
    k.LabelsOverBoxes = true;
    k.FileFilter = u"Excel|*.doc;*.xls;*.docx;*.xlsx"_s;
    k.StartRefusals = {{StartCheck::FileChosen, u"必须选择要导入档案资料的Excel文件"_s},
                       {StartCheck::SheetOpen, u"没有打开Excel文件"_s},
                       {StartCheck::SheetHasRows, u"Excel文件里没有档案资料"_s},
                       {StartCheck::TypeChosen, u"必须选择档案类别"_s},
                       {StartCheck::SheetHasColumns, u"打开的Excel文件里没有档案资料"_s}};
    // The line break is LF CR, in that order, as the window writes it.
    k.Question = u"档案类别: %1\n\r导入新的EXCEL文件中的资料时档案临时中转库该类别下的档案记录将被删除,是否开始导入"_s;
    k.MapCaption = u"EXCEL导入字段设置窗口"_s;
    k.MapColumnsHeading = u"档案字段"_s;
    k.MapTakenColumnText = u"已有此项档案导入字段"_s;
    k.MapNotes = {u"注意: 档案的日期字段只能导入Excel 里的日期资料,数据字段只能导入Excel 里"_s, NoteTail};
    // The type's name is shown on the card from the type table; it is no column to fill.
    k.ExcludedColumns = {u"ARCHIVE_TYPE_NAME"_s};
    k.NumberColumn = u"ARCHIVE_ID"_s;
    k.NumberCaption = u"档案编号"_s;
    k.StagedWithoutNumber = true;
    k.RowLogHead = u"档案记录:"_s;
    k.RowLogFailure = u"该档案资料导入过程发生错误，没能导入到临时库中"_s;
    k.DoneText = u"档案资料导入完成"_s;
    return k;
}

ImportKind makeStudentImport()
{
    ImportKind k;
    k.Name = u"Student"_s;
    k.Catalogue = &StudentCatalogue();
    k.MapTable = u"ZW_INTO_STUDENTS_FIELD_TABLE"_s;
    k.PerSchoolYear = true;
    k.Caption = u"学生资料从Excel文件导入窗口"_s;
    k.FileLabel = u"选择记录学生资料的Excel文件"_s;
    // The reader takes both formats; the window offers both.
    k.FileFilter = u"Excel|*.xls;*.xlsx"_s;
    k.StartRefusals = {{StartCheck::FileChosen, u"必须选择要导入学生资料的Excel文件"_s},
                       {StartCheck::SheetOpen, u"没有打开Excel文件"_s},
                       {StartCheck::SheetHasRows, u"Excel文件里没有学生资料"_s},
                       {StartCheck::SheetHasColumns, u"打开的Excel文件里没有学生资料"_s}};
    k.Question = u"班级: %1\n\r是否开始导入"_s;
    k.MapCaption = u"EXCEL导入字段设置窗口"_s;
    k.MapColumnsHeading = u"学生字段"_s;
    k.MapTakenColumnText = u"已有此项学生导入字段"_s;
    k.MapNotes = {u"注意: 学生的日期字段只能导入Excel 里的日期资料,数据字段只能导入Excel 里"_s, NoteTail};
    k.NumberColumn = u"STUDENTS_ID"_s;
    k.NumberCaption = u"学号"_s;
    k.RowLogHead = u"学生资料:"_s;
    k.RowLogFailure = u"该学生资料导入过程发生错误，没能导入到学生资料中"_s;
    // Kept as the program has always shown it, doubled "资料" and all.
    k.DoneText = u"资料资料导入完成"_s;
    return k;
}

} // namespace

const ImportKind& ArchiveDetailImport()
{
    static const ImportKind kind = makeArchiveDetailImport();
    return kind;
}

const ImportKind& ArchiveImport()
{
    static const ImportKind kind = makeArchiveImport();
    return kind;
}

const ImportKind& StudentImport()
{
    static const ImportKind kind = makeStudentImport();
    return kind;
}

std::vector<const ImportKind*> AllImportKinds() { return {&ArchiveDetailImport(), &ArchiveImport(), &StudentImport()}; }

} // namespace records
