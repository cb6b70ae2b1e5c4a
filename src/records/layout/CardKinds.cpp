// The nine record cards. Where the pieces describe a card differently, the comment on the
// cell says which reading was taken.
#include "CardKinds.h"

#include "framework/data/ZWStateUnit.h"
#include "records/layout/Catalogues.h"
#include "records/layout/SlotPlan.h"
#include "records/layout/SlotPlanner.h"

using namespace Qt::StringLiterals;

namespace records {

namespace {

// Functions, not constants: the descriptors may be built while other files are initialised.
QString edit() { return u"ZWDBEdit_"_s; }
QString combo() { return u"ZWDBComboEdit_"_s; }
QString box() { return u"ZWDBComboBox_"_s; }
QStringList kindsD() { return {u"D"_s}; }
QStringList kindsDT() { return {u"DT"_s}; }
QStringList kindsT() { return {u"T"_s}; }
QStringList kindsTB() { return {u"T"_s, u"B"_s}; }


SlotPlacerSpec dates(const QStringList& columns, int first, int last)
{
    return {PlacerRole::Date, kindsD(), columns, combo(), {}, first, last, false};
}

// Text columns: the placed twin is recorded, the other one parked.
SlotPlacerSpec picked(const QStringList& columns, int first, int last)
{
    return {PlacerRole::PickList, kindsDT(), columns, combo(), edit(), first, last, true};
}

SlotPlacerSpec typed(const QStringList& columns, int first, int last)
{
    return {PlacerRole::Text, kindsT(), columns, edit(), combo(), first, last, true};
}

SlotPlacerSpec numbers(const QStringList& kinds, const QStringList& columns, int first, int last)
{
    return {PlacerRole::Number, kinds, columns, edit(), {}, first, last, false};
}

// The sex column's fixed drop-down: no twin to park, never widened.
SlotPlacerSpec sexBox(PlacerRole role, const QStringList& kinds, const QString& column)
{
    return {role, kinds, {column}, box(), {}, 1, 36, false};
}

// The captions the value lists of each card take their titles from.
QString archiveCaption(const QString& column)
{
    return column == u"ARCHIVE_NAME"_s ? ArchiveNameCaption : ArchiveFieldCaptions.value(column);
}
QString detailCaption(const QString& column) { return ArchiveDetailFieldCaptions.value(column); }
QString studentCaption(const QString& column) { return StudentsFieldCaptions.value(column); }
QString employeeCaption(const QString& column) { return EmployeeFieldCaptions.value(column); }
QString scoreCaption(const QString& column) { return ExamScoreFieldCaptions.value(column); }
QString teachingTeacherCaption(const QString& column) { return TeachingTeacherFieldCaptions.value(column); }

// A card over the catalogue: its slot count, the note line on the row under the grid.
CardKind cardOf(const QString& name, const FieldCatalogue& catalogue)
{
    CardKind kind;
    kind.Name = name;
    kind.Catalogue = &catalogue;
    kind.Geometry.SlotCount = catalogue.SlotCount;
    kind.Geometry.NoteTop = kind.Geometry.top(catalogue.SlotCount - 1) + kind.Geometry.Pitch;
    return kind;
}

// The archive, staging and detail cards: 21 slots, the number on slot 1 (widening to 336 at
// most), the note line at Top 110, slots 2 to 20 placeable.
CardKind archiveCard(const QString& name, const FieldCatalogue& catalogue, const QString& prefix, int noteTabOrder,
                     bool namePicked)
{
    CardKind kind = cardOf(name, catalogue);
    const QString id = prefix + u"ARCHIVE_ID"_s;
    const QString archiveName = prefix + u"ARCHIVE_NAME"_s;
    const QString note = prefix + u"TEXT_NOTE"_s;
    kind.Fixed = {{1, id, u"ZWDBEdit41"_s, 1, 336}, {21, note, edit() + note, noteTabOrder}};
    kind.Fallback = {{1, u"资料编号"_s, id, u"ZWDBEdit41"_s, 1},
                     {2, u"资料名称"_s, archiveName, edit() + archiveName, 2},
                     {21, u"备注"_s, note, edit() + note, 21}};
    const QStringList texts = numbered(prefix + u"TEXT_FIELD"_s, 12);
    kind.Placers.push_back(dates(numbered(prefix + u"DATE_FIELD"_s, 4), 2, 20));
    if (namePicked) {
        kind.Placers.push_back(picked(QStringList{archiveName} + texts, 2, 20));
        kind.Placers.push_back(typed(texts + QStringList{archiveName}, 2, 20));
    } else {
        // These cards carry no picked control of the name, so the typed name parks no twin.
        kind.Placers.push_back(picked(texts, 2, 20));
        kind.Placers.push_back(typed(texts, 2, 20));
        kind.Placers.push_back({PlacerRole::Text, kindsT(), {archiveName}, edit(), {}, 2, 20, true});
    }
    kind.Placers.push_back(numbers(kindsT(), numbered(prefix + u"NUMBER_FIELD"_s, 6), 2, 20));
    kind.FirstHiddenLabel = 2;
    kind.ShowTop = 50;
    kind.Frame = {807, 32, 144, 72};
    // The detail card requires its number only; the archive cards the name as well.
    kind.Required = {id};
    kind.ListCaption = prefix.isEmpty() ? &archiveCaption : &detailCaption;
    if (prefix.isEmpty()) {
        kind.Required << archiveName;
        kind.CopyExcluded = {u"ARCHIVE_RECORD_ID"_s};
    }
    return kind;
}

// Moves the field of slot `from` into the first slot of an empty row: its caption goes to that
// slot's label, its own label is undefined and hidden again, its control takes the row's Top.
// A date or number field moves with its control like a text field, so no caption is left
// beside an empty place.
void pullInto(SlotPlan& plan, int from, int row)
{
    const int to = 4 * row + 1;
    plan.label(to) = {plan.label(from).Caption, true, {}};
    plan.label(from) = {UndefinedCaption, false, {}};
    if (const PlannedControl* standing = plan.onSlot(from)) {
        PlannedControl& control = plan.control(standing->Name);
        control.Top = plan.Geometry.rowTop(row);
        control.Slot = to;
        plan.LastPlaced[to] = control.Name;
    }
}

// Slot 13, else slot 17, into the row.
void pullFirstDefined(SlotPlan& plan, const std::vector<int>& candidates, int row)
{
    for (int slot : candidates)
        if (plan.defined(slot))
            return pullInto(plan, slot, row);
}

// The student and employee cards: 37 slots, number and name fixed on slots 1 and 2 (tab orders
// 0 and 1), never widened; the sex text laid over its drop-down.
CardKind personCard(const QString& name, const FieldCatalogue& catalogue, const QString& prefix, int numberCount,
                    const QStringList& fallbackCaptions, bool sexPicked)
{
    CardKind kind = cardOf(name, catalogue);
    const QString id = prefix + u"ID"_s;
    const QString personName = prefix + u"NAME"_s;
    const QString note = prefix + u"TEXT_NOTE"_s;
    const QString sex = prefix + u"SEX"_s;
    kind.Fixed = {{1, id, u"ZWDBEdit41"_s, 0}, {2, personName, u"ZWDBEdit5"_s, 1}, {37, note, edit() + note, 37}};
    kind.Fallback = {{1, fallbackCaptions[0], id, u"ZWDBEdit41"_s, 1},
                     {2, fallbackCaptions[1], personName, u"ZWDBEdit5"_s, 2},
                     {37, u"备注"_s, note, edit() + note, 37}};
    const QStringList texts = numbered(prefix + u"TEXT_FIELD"_s, 16);
    kind.Placers = {
        dates(numbered(prefix + u"DATE_FIELD"_s, 5) + QStringList{prefix + u"BIRTHDAY"_s}, 3, 36),
        picked(texts, 3, 36),
        typed(texts, 3, 36),
        numbers(kindsTB(), numbered(prefix + u"NUMBER_FIELD"_s, numberCount) + QStringList{prefix + u"CARD_ID"_s}, 1, 36),
        sexBox(PlacerRole::Number, kindsTB(), sex),
    };
    if (sexPicked)
        kind.Placers.push_back(sexBox(PlacerRole::PickList, kindsDT(), sex));
    kind.FirstHiddenLabel = 3;
    kind.OverlayControl = edit() + sex;
    kind.OverlayUnder = box() + sex;
    return kind;
}

CardKind makeEditStudents(const QString& name)
{
    // Both student cards take the sex drop-down with "DT" as well as "T"/"B", fall back on
    // "学员编号"/"学员名称", and keep the window centred on the main window (no Top 50): the
    // student card's own description holds over the shared table, which gives "DT" to the record
    // card only and "T"/"B" to the stand-alone card only.
    CardKind kind = personCard(name, StudentCatalogue(), u"STUDENTS_"_s, 16, {u"学员编号"_s, u"学员名称"_s}, true);
    kind.Required = {u"STUDENTS_ID"_s, u"STUDENTS_NAME"_s};
    kind.ListCaption = &studentCaption;
    // A copy is a new student: its id, order number, status and stamps are its own, and it has
    // no photo. The number follows the insert rules under automatic numbering (left out there by
    // the card, which knows the rules).
    kind.CopyExcluded = {u"STUDENTS_RECORD_ID"_s, u"STUDENTS_ORDER_ID"_s, u"STATUS"_s,      u"VERIFY_NAME"_s,
                         u"VERIFY_DATE"_s,        u"CREATE_NAME"_s,       u"CREATE_DATE"_s, u"EDIT_NAME"_s,
                         u"EDIT_DATE"_s,          u"STUDENTS_PICTURE"_s};
    return kind;
}

CardKind makeEmployee()
{
    // The card's own fallback captions hold; the default layout seeds "教师编号"/"教师姓名" and
    // the designer presets "员工编号"/"员工姓名".
    CardKind kind = personCard(u"TEditEmployeeForm"_s, EmployeeCatalogue(), u"EMPLOYEE_"_s, 6,
                               {u"员工编号"_s, u"员工名称"_s}, false);
    kind.ShowTop = 50; // as the employee card's own show handler says
    kind.Frame = {950, 32, 234, 72};
    kind.Required = {u"EMPLOYEE_ID"_s, u"EMPLOYEE_NAME"_s};
    kind.ListCaption = &employeeCaption;
    // A copy is a new employee: its own id, order number, stamps, and no photo (the file is
    // named by the source's id).
    kind.CopyExcluded = {u"EMPLOYEE_RECORD_ID"_s, u"EMPLOYEE_ORDER_ID"_s, u"EMPLOYEE_PICTURE"_s, u"CREATE_NAME"_s,
                         u"CREATE_DATE"_s, u"EDIT_NAME"_s, u"EDIT_DATE"_s};
    return kind;
}

CardKind makeScore()
{
    CardKind kind = cardOf(u"TEditStudentsSubjectForm"_s, ScoreCatalogue());
    const QString term = u"SUBJECT_YEAR_FIELD"_s;
    const QString note = u"SUBJECT_TEXT_NOTE"_s;
    kind.Fixed = {{37, note, edit() + note, 37}};
    kind.RecordsNote = true; // harmless: the note line never widens
    kind.Fallback = {{1, u"学期"_s, term, edit() + term, 1}, {37, u"备注"_s, note, edit() + note, 37}};
    const QStringList texts = QStringList{term} + numbered(u"SUBJECT_TEXT_FIELD"_s, 4);
    kind.Placers = {
        dates(numbered(u"SUBJECT_DATE_FIELD"_s, 4), 1, 36),
        picked(texts, 1, 36),
        typed(texts, 1, 36),
        numbers(kindsTB(), numbered(u"SUBJECT_NUMBER_FIELD"_s, 36), 1, 36),
    };
    kind.FirstHiddenLabel = 3;
    kind.ShowTop = 50; // the score card's own show handler
    kind.ListCaption = &scoreCaption;
    return kind;
}

CardKind makeTeachingTeacher()
{
    // Laid out again after a redesign: a plan is made from nothing, so controls widened by the
    // former layout get their 135 back and its SlotControls entries are gone.
    CardKind kind = cardOf(u"TSelectStudentsEmployeeForm"_s, TeachingTeacherCatalogue());
    SlotGeometry& g = kind.Geometry;
    g.FirstTop = 7;
    g.NoteTop = 107;
    g.LabelOffset = 3;
    g.NoteLabelOffset = 2;
    const QString note = u"STUDENTS_E_TEXT_NOTE"_s;
    const QString teacher = u"STUDENTS_EMPLOYEE_NAME"_s;
    kind.Fixed = {{21, note, edit() + note, 21}};
    const QStringList texts = numbered(u"STUDENTS_E_TEXT_FIELD"_s, 8);
    // The teacher name and the note are placed like texts but never recorded, so never widened.
    kind.Placers = {
        dates(numbered(u"STUDENTS_E_DATE_FIELD"_s, 3), 1, 20),
        picked(texts, 1, 20),
        {PlacerRole::PickList, kindsDT(), {teacher}, combo(), {}, 1, 20, false},
        typed(texts, 1, 20),
        {PlacerRole::Text, kindsT(), {note}, edit(), {}, 1, 20, false},
        numbers(kindsT(), numbered(u"STUDENTS_E_NUMBER_FIELD"_s, 4), 1, 20),
    };
    kind.FirstHiddenLabel = 3;
    kind.FirstWideningSlot = 2;
    kind.PanelHeightBase = 25;
    kind.ListCaption = &teachingTeacherCaption;
    return kind;
}

} // namespace

void PullUpArchiveSlots(SlotPlan& plan, const CardKind& kind)
{
    if (plan.rowEmpty(1) && plan.rowEmpty(2))
        pullFirstDefined(plan, {13, 17}, 1);
    if (plan.rowEmpty(2))
        pullFirstDefined(plan, {13, 17}, 2);
    if (plan.rowEmpty(3))
        pullFirstDefined(plan, {17}, 3);
    if (!plan.defined(plan.Geometry.SlotCount))
        return;
    // Each test sees where the one before left the note line, so it ends in the highest empty
    // row tested, also above rows that still hold fields.
    if (plan.rowEmpty(1) && plan.rowEmpty(2))
        SlotPlanner::MoveNoteLineTo(plan, kind, 1);
    for (int row = 2; row <= 4; ++row)
        if (plan.rowEmpty(row))
            SlotPlanner::MoveNoteLineTo(plan, kind, row);
}

const CardKind& EditArchivesCard()
{
    static const CardKind kind = archiveCard(u"TEditArchivesForm"_s, ArchiveCatalogue(), {}, 21, true);
    return kind;
}

const CardKind& ShowArchivesCard()
{
    static const CardKind kind = [] {
        // A name defined "DT" shows nowhere on this card, as on the staging card: the name is
        // typed on every layout the dialog writes.
        CardKind k = archiveCard(u"TShowArchivesForm"_s, ArchiveCatalogue(), {}, 22, false);
        k.MoveNoteLine = PullUpArchiveSlots;
        k.Frame.SlotHeight = 143;
        return k;
    }();
    return kind;
}

const CardKind& EditIntoArchivesCard()
{
    static const CardKind kind = [] {
        // Its own frame: a slot panel one pixel lower than the archive card's.
        CardKind k = archiveCard(u"TEditIntoArchivesForm"_s, ArchiveCatalogue(), {}, 21, false);
        k.Frame.SlotHeight = 143;
        return k;
    }();
    return kind;
}

const CardKind& EditArchivesDetailCard()
{
    static const CardKind kind =
        archiveCard(u"TEditArchivesDetailForm"_s, ArchiveDetailCatalogue(), u"DETAIL_"_s, 22, true);
    return kind;
}

const CardKind& EditStudentsCard()
{
    static const CardKind kind = makeEditStudents(u"TEditStudentsForm"_s);
    return kind;
}

const CardKind& ShowStudentsCard()
{
    static const CardKind kind = makeEditStudents(u"TShowStudentsForm"_s);
    return kind;
}

const CardKind& EditStudentsSubjectCard()
{
    static const CardKind kind = makeScore();
    return kind;
}

const CardKind& EditEmployeeCard()
{
    static const CardKind kind = makeEmployee();
    return kind;
}

const CardKind& TeachingTeacherCard()
{
    static const CardKind kind = makeTeachingTeacher();
    return kind;
}

std::vector<const CardKind*> AllCardKinds()
{
    return {&EditArchivesCard(), &ShowArchivesCard(),        &EditIntoArchivesCard(),
            &EditArchivesDetailCard(), &EditStudentsCard(),  &ShowStudentsCard(),
            &EditStudentsSubjectCard(), &EditEmployeeCard(), &TeachingTeacherCard()};
}

} // namespace records
