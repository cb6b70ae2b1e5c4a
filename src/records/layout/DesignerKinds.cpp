// The layout designers. Each preview follows its own designer's description where it differs
// from its card (kinds "T"/"B", Lefts 466/668, which slots move), since the dialogs only ever
// write the kinds their catalogue allows.
#include "DesignerKinds.h"

#include "records/layout/Catalogues.h"

using namespace Qt::StringLiterals;

namespace records {

namespace {

// Functions, not constants: the descriptors may be built while other files are initialised.
QString edit() { return u"ZWDBEdit_"_s; }
QString combo() { return u"ZWDBComboEdit_"_s; }

// The common frame: slot buttons at Lefts 0/196/398/600 (65 wide, then 70), previews at
// 63/264/466/668 and 135 wide, brought to the front when placed.
DesignerKind designerOf(const QString& name, const QString& caption, int height, const FieldCatalogue& catalogue)
{
    DesignerKind kind;
    kind.Name = name;
    kind.Caption = caption;
    kind.ClientSize = {809, height};
    kind.Catalogue = &catalogue;
    SlotGeometry& g = kind.Geometry;
    g.SlotCount = catalogue.SlotCount;
    g.Lefts = {63, 264, 466, 668};
    g.NoteTop = g.top(catalogue.SlotCount - 1) + g.Pitch - 1;
    kind.ButtonLefts = {0, 196, 398, 600};
    kind.ButtonWidths = {65, 70, 70, 70};
    kind.NoteButton = {0, g.rowTop(g.lastRow() + 1), 65, 20};
    return kind;
}

SlotPlacerSpec dates(const QStringList& columns, int first, int last)
{
    return {PlacerRole::Date, {u"D"_s}, columns, combo(), {}, first, last};
}

SlotPlacerSpec picked(const QStringList& columns, int first, int last)
{
    return {PlacerRole::PickList, {u"DT"_s}, columns, combo(), edit(), first, last};
}

SlotPlacerSpec typed(const QStringList& kinds, const QStringList& columns, int first, int last)
{
    return {PlacerRole::Text, kinds, columns, edit(), combo(), first, last};
}

SlotPlacerSpec single(PlacerRole role, const QStringList& kinds, const QStringList& columns, const QString& prefix,
                      int first, int last)
{
    return {role, kinds, columns, prefix, {}, first, last};
}

// The archive and detail designers: slots 3 to 20, the note on its line at Top 109 with tab
// order 22. The detail previews carry the archive columns' names.
DesignerKind archiveDesigner(const QString& name, const FieldCatalogue& catalogue, const QString& prefix)
{
    DesignerKind kind = designerOf(name, u"字段设置窗口"_s, 210, catalogue);
    const QStringList texts = numbered(prefix + u"TEXT_FIELD"_s, 12);
    const QStringList t = {u"T"_s};
    kind.Placers = {
        dates(numbered(prefix + u"DATE_FIELD"_s, 4), 3, 20),
        picked(texts, 3, 20),
        typed(t, texts, 3, 20),
        single(PlacerRole::Text, t, {prefix + u"ARCHIVE_NAME"_s}, edit(), 3, 20),
        single(PlacerRole::Number, t, numbered(prefix + u"NUMBER_FIELD"_s, 6), edit(), 3, 20),
    };
    for (SlotPlacerSpec& placer : kind.Placers)
        placer.ControlDrops = prefix;
    kind.CaptionOnly = {prefix + u"ARCHIVE_ID"_s, prefix + u"ARCHIVE_NAME"_s};
    kind.NoteColumn = prefix + u"TEXT_NOTE"_s;
    kind.NoteControl = u"ZWDBEdit_TEXT_NOTE"_s;
    kind.NoteTabOrder = 22;
    kind.Hint = u"备注字段、字符字段11 和字符字段12 可以输入160英文字符,其他字符字段可以输入50个英文字符"_s;
    return kind;
}

DesignerKind makeArchiveDesigner()
{
    DesignerKind kind = archiveDesigner(u"TSetArchiveFieldForm"_s, ArchiveCatalogue(), {});
    // The note preset holds 160 characters, as the capacity line says.
    kind.Presets = {
        {1, u"ARCHIVE_ID"_s, u"档案编号"_s, u"String"_s, u"T"_s, 30, 20},
        {2, u"ARCHIVE_NAME"_s, u"档案名称"_s, u"String"_s, u"T"_s, 180, 80},
        {21, u"TEXT_NOTE"_s, u"档案备注"_s, u"String"_s, u"T"_s, 160, 80},
    };
    return kind;
}

DesignerKind makeDetailDesigner()
{
    DesignerKind kind = archiveDesigner(u"TSetArchiveDetailFieldForm"_s, ArchiveDetailCatalogue(), u"DETAIL_"_s);
    kind.OneRowSlotDialog = true;
    // An empty layout shows the archive designer's old captions; nothing moves.
    kind.EmptyCaptions = {{1, u"档案编号"_s}, {2, u"档案名称"_s}, {5, u"档案日期"_s},
                          {6, u"存放位置"_s}, {7, u"保密等级"_s}, {12, u"备注"_s}};
    // The stored widths always come from the dialog's column defaults.
    kind.Presets = {
        {1, u"DETAIL_ARCHIVE_ID"_s, u"档案编号"_s, u"String"_s, u"T"_s, 30, 10},
        {2, u"DETAIL_ARCHIVE_NAME"_s, u"档案名称"_s, u"String"_s, u"T"_s, 180, 60},
        {21, u"DETAIL_TEXT_NOTE"_s, u"档案备注"_s, u"String"_s, u"T"_s, 255, 80},
    };
    return kind;
}

// The student and employee designers: the number, name and note stand where the form puts
// them and are captioned by column; the sex previews as a plain typed edit for "T"/"B" (the
// cards put their drop-down there), on the student designer in its list edit for "DT", parking
// neither. The fixed slots' captions and presets are the designers' own ("学员姓名",
// "员工姓名"), not the cards' fallbacks ("学员名称", "员工名称").
DesignerKind personDesigner(const QString& name, const QString& caption, const FieldCatalogue& catalogue,
                            const QString& prefix, int numberCount, bool sexPicked, std::vector<SlotPreset> presets)
{
    DesignerKind kind = designerOf(name, caption, 330, catalogue);
    kind.MinimiseBox = true;
    kind.OneRowSlotDialog = true;
    const QStringList texts = numbered(prefix + u"TEXT_FIELD"_s, 16);
    const QStringList tb = {u"T"_s, u"B"_s};
    const QString sex = prefix + u"SEX"_s;
    kind.Placers.push_back(dates(numbered(prefix + u"DATE_FIELD"_s, 5) + QStringList{prefix + u"BIRTHDAY"_s}, 3, 36));
    if (sexPicked)
        kind.Placers.push_back(single(PlacerRole::PickList, {u"DT"_s}, {sex}, u"ZWDBComboBox_"_s, 3, 36));
    kind.Placers.push_back(picked(texts, 3, 36));
    kind.Placers.push_back(typed(tb, texts, 3, 36));
    kind.Placers.push_back(single(PlacerRole::Text, tb, {prefix + u"CARD_ID"_s, sex}, edit(), 3, 36));
    kind.Placers.push_back(
        single(PlacerRole::Number, {u"T"_s}, numbered(prefix + u"NUMBER_FIELD"_s, numberCount), edit(), 3, 36));
    kind.Presets = std::move(presets);
    for (const SlotPreset& preset : kind.Presets) {
        kind.CaptionOnly << preset.Column;
        kind.EmptyCaptions.push_back({preset.Slot, preset.Caption});
    }
    kind.Hint = u"备注字段、字符字段15、字符字段16可以输入160英文字符,其他字符字段可以输入50个英文字符"_s;
    return kind;
}

DesignerKind makeStudentDesigner()
{
    return personDesigner(u"TSetStudentsFieldForm"_s, u"学生资料字段设置窗口"_s, StudentCatalogue(), u"STUDENTS_"_s, 16,
                          true,
                          {{1, u"STUDENTS_ID"_s, u"学员编号"_s, u"String"_s, u"T"_s, 20, 10},
                           {2, u"STUDENTS_NAME"_s, u"学员姓名"_s, u"String"_s, u"T"_s, 50, 20},
                           {37, u"STUDENTS_TEXT_NOTE"_s, u"备注"_s, u"String"_s, u"T"_s, 160, 80}});
}

DesignerKind makeTeachingTeacherDesigner()
{
    DesignerKind kind = designerOf(u"TSetStudentsEmployeeFieldForm"_s, u"授课教师资料字段设置窗口"_s, 233,
                                   TeachingTeacherCatalogue());
    kind.MinimiseBox = true;
    kind.OneRowSlotDialog = true;
    // The preview keeps the cards' grid from Top 10, and its note line at Top 110.
    kind.Geometry.NoteTop = 110;
    const QStringList texts = numbered(u"STUDENTS_E_TEXT_FIELD"_s, 8);
    kind.Placers = {
        dates(numbered(u"STUDENTS_E_DATE_FIELD"_s, 3), 1, 20),
        picked(texts, 1, 20),
        single(PlacerRole::PickList, {u"DT"_s}, {u"STUDENTS_EMPLOYEE_NAME"_s}, combo(), 1, 20),
        typed({u"T"_s}, texts, 1, 20),
        single(PlacerRole::Number, {u"T"_s}, numbered(u"STUDENTS_E_NUMBER_FIELD"_s, 4), edit(), 1, 20),
    };
    kind.NoteColumn = u"STUDENTS_E_TEXT_NOTE"_s;
    kind.NoteControl = u"ZWDBEdit_STUDENTS_E_TEXT_NOTE"_s;
    // Slot 1 holds the teacher's name: its button is disabled.
    kind.DisabledButtons = {1};
    kind.Presets = {{21, u"STUDENTS_E_TEXT_NOTE"_s, u"备注"_s, u"String"_s, u"T"_s, 160, 80}};
    kind.Hint = u"备注字段、字符字段6 、字符字段7、字符字段8可以输入160英文字符,其他字符字段可以输入50个英文字符"_s;
    return kind;
}

DesignerKind makeScoreDesigner()
{
    DesignerKind kind = designerOf(u"TSetStudentsSubjectFieldForm"_s, u"学生成绩字段"_s, 330, ScoreCatalogue());
    kind.MinimiseBox = true;
    kind.OneRowSlotDialog = true;
    const QStringList texts = numbered(u"SUBJECT_TEXT_FIELD"_s, 4);
    // The term and the note stand where the form puts them; no placer moves them.
    kind.Placers = {
        dates(numbered(u"SUBJECT_DATE_FIELD"_s, 4), 1, 36),
        picked(texts, 1, 36),
        typed({u"T"_s, u"B"_s}, texts, 1, 36),
        single(PlacerRole::Number, {u"T"_s}, numbered(u"SUBJECT_NUMBER_FIELD"_s, 36), edit(), 1, 36),
    };
    kind.CaptionOnly = {u"SUBJECT_TEXT_NOTE"_s};
    kind.FormCaptions = {{1, u"学期"_s}};
    kind.EmptyCaptions = {{37, u"备注"_s}};
    kind.DisabledButtons = {1};
    kind.Presets = {{37, u"SUBJECT_TEXT_NOTE"_s, u"备注"_s, u"String"_s, u"T"_s, 160, 80}};
    kind.Hint = u"备注字段、字符字段3、字符字段4可以输入160英文字符,其他字符字段可以输入50个英文字符"_s;
    return kind;
}

DesignerKind makeEmployeeDesigner()
{
    return personDesigner(u"TSetEmployeeFieldForm"_s, u"员工资料字段设置窗口"_s, EmployeeCatalogue(), u"EMPLOYEE_"_s, 6,
                          false,
                          {{1, u"EMPLOYEE_ID"_s, u"员工编号"_s, u"String"_s, u"T"_s, 20, 13},
                           {2, u"EMPLOYEE_NAME"_s, u"员工姓名"_s, u"String"_s, u"T"_s, 20, 20},
                           {37, u"EMPLOYEE_TEXT_NOTE"_s, u"备注"_s, u"String"_s, u"T"_s, 160, 80}});
}

} // namespace

const DesignerKind& ArchiveDesigner()
{
    static const DesignerKind kind = makeArchiveDesigner();
    return kind;
}

const DesignerKind& ArchiveDetailDesigner()
{
    static const DesignerKind kind = makeDetailDesigner();
    return kind;
}

const DesignerKind& StudentDesigner()
{
    static const DesignerKind kind = makeStudentDesigner();
    return kind;
}

const DesignerKind& TeachingTeacherDesigner()
{
    static const DesignerKind kind = makeTeachingTeacherDesigner();
    return kind;
}

const DesignerKind& ScoreDesigner()
{
    static const DesignerKind kind = makeScoreDesigner();
    return kind;
}

const DesignerKind& EmployeeDesigner()
{
    static const DesignerKind kind = makeEmployeeDesigner();
    return kind;
}

std::vector<const DesignerKind*> AllDesignerKinds()
{
    return {&ArchiveDesigner(), &ArchiveDetailDesigner(), &StudentDesigner(),
            &TeachingTeacherDesigner(), &ScoreDesigner(), &EmployeeDesigner()};
}

} // namespace records
