// The five memo kinds.
#include "MemoKinds.h"

using namespace Qt::StringLiterals;

namespace records {

namespace {

// A memo that has its owner's row to itself.
MemoKind ownRow(const QString& name, const QString& table, const QString& key, const QString& column,
                const QString& caption)
{
    return {.Name = name, .Table = table, .Key = key, .MemoColumn = column, .Caption = caption};
}

} // namespace

const MemoKind& ClassNote()
{
    static const MemoKind kind =
        ownRow(u"class note"_s, u"ZW_CLASS_NOTE_TABLE"_s, u"YEAR_CLASS_ID"_s, u"CLASS_NOTE"_s, u"班级资料录入编辑窗口"_s);
    return kind;
}

const MemoKind& StudentNote()
{
    static const MemoKind kind = ownRow(u"student note"_s, u"ZW_STUDENTS_NOTE_TABLE"_s, u"STUDENTS_RECORD_ID"_s,
                                        u"STUDENTS_NOTE"_s, u"学生附注录入编辑窗口"_s);
    return kind;
}

const MemoKind& ScoreComment()
{
    static const MemoKind kind = ownRow(u"score comment"_s, u"ZW_STUDENTS_SUBJECT_NOTE_TABLE"_s, u"SUBJECT_RECORD_ID"_s,
                                        u"SUBJECT_NOTE"_s, u"学生考试评语录入编辑窗口"_s);
    return kind;
}

namespace {

// The résumé and the note of an employee share one row, so each window leaves the other's.
// Their windows name no owner: the memo fills them above the buttons.
MemoKind employeeMemo(const QString& name, const QString& column, const QString& caption)
{
    return {.Name = name,
            .Table = u"ZW_EMPLOYEE_NOTE_TABLE"_s,
            .Key = u"EMPLOYEE_RECORD_ID"_s,
            .MemoColumn = column,
            .Caption = caption,
            .TitleLine = false,
            .DeletesOnlyItsColumn = true,
            .MemoColumns = {u"EMPLOYEE_RESUME"_s, u"EMPLOYEE_NOTE"_s}};
}

} // namespace

const MemoKind& EmployeeResume()
{
    static const MemoKind kind = employeeMemo(u"employee résumé"_s, u"EMPLOYEE_RESUME"_s, u"员工简历录入编辑窗口"_s);
    return kind;
}

const MemoKind& EmployeeNote()
{
    // The caption is the system's own, "学员" and all.
    static const MemoKind kind = employeeMemo(u"employee note"_s, u"EMPLOYEE_NOTE"_s, u"学员附注录入编辑窗口"_s);
    return kind;
}

std::vector<const MemoKind*> AllMemoKinds()
{
    return {&ClassNote(), &StudentNote(), &ScoreComment(), &EmployeeResume(), &EmployeeNote()};
}

} // namespace records
