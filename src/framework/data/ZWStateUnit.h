// The state of the running program, held in one place: the logged-on user, the school, the
// folders, today's date, the SQL dialect, the colour scheme of the forms, the settings and
// captions several windows share, and the counters of the menu enabling.
#pragma once

#include <QColor>
#include <QMap>
#include <QString>
#include <array>

#include "platform/ui/Colour.h"

enum TSqlType { urStandard, urSql_Server, urAccess };

// Column name → the caption the record's layout gives it (empty until the layout is read).
using TFieldCaptions = QMap<QString, QString>;

inline QString CurrentUserId = QStringLiteral("G001");
inline QString CurrentUserName = QStringLiteral("系统管理员");
inline bool IsAdministrator = false;
inline QString CompanyName;
inline QString DataDir;
inline QString ProgramDir;
inline QString TempDir;
inline QString TodayText;   // "YYYY-MM-DD"
inline QString NowTimeText; // "HH:MM"
inline QString CurrentImeName;
// The program's first command-line argument: the template file every designer window opens.
inline QString ProgramArgument;

// Constants of the run.
inline const TSqlType SqlType = urStandard;
inline const QString LanguageCode = QStringLiteral("GB");
inline const QColor BrowseColor = ui::fromBgr(0xF1FAFE);
inline const QColor FocusColor = ui::fromBgr(0xF8F7C7);
inline const QColor EditColor = ui::fromBgr(0xFDFDEE);
inline const QColor LabelColor = ui::fromBgr(0xB7FDBE);
inline const int ChildShowMode = 90;

inline bool StartupFailed = false;
inline bool SkipAutoBackup = false;
inline int MainClientWidth = 0;
inline int MainClientHeight = 0;
inline QString ReminderField;
inline int ReminderDays = 0;
inline int ArchiveTypeCodeSetting = 0;
inline QString ArchiveDetailTitle;
inline QString ArchiveDetailQueryTitle;
inline QString ArchiveIdCaption;
inline QString ArchiveNameCaption;

// Cells of the menu-enabling counters: windows holding groups 100, 200, 10 and 20 disabled.
enum MenuCounter { MainGroup100, MainGroup200, FormGroup10, FormGroup20 };
inline std::array<int, 4> MainMenuEnableCount{};

// Each group starts with every generic column of its kind of record, captioned empty.
TFieldCaptions MakeFieldCaptions(std::initializer_list<QString> names,
                                 std::initializer_list<std::pair<QString, int>> numbered);

inline TFieldCaptions StudentsFieldCaptions =
    MakeFieldCaptions({"STUDENTS_TEXT_NOTE", "STUDENTS_ID", "STUDENTS_CARD_ID", "STUDENTS_SEX", "STUDENTS_BIRTHDAY",
                       "STUDENTS_NAME"},
                      {{"STUDENTS_TEXT_FIELD", 16}});
inline TFieldCaptions TeachingTeacherFieldCaptions = MakeFieldCaptions({}, {{"STUDENTS_E_TEXT_FIELD", 8}});
inline TFieldCaptions EmployeeFieldCaptions =
    MakeFieldCaptions({"EMPLOYEE_TEXT_NOTE", "EMPLOYEE_NAME", "EMPLOYEE_ID", "EMPLOYEE_CARD_ID"},
                      {{"EMPLOYEE_TEXT_FIELD", 16}, {"EMPLOYEE_DATE_FIELD", 5}, {"EMPLOYEE_NUMBER_FIELD", 6}});
inline TFieldCaptions ExamScoreFieldCaptions =
    MakeFieldCaptions({"SUBJECT_YEAR_FIELD"}, {{"SUBJECT_TEXT_FIELD", 4}});
inline TFieldCaptions ArchiveFieldCaptions =
    MakeFieldCaptions({"TEXT_NOTE"}, {{"TEXT_FIELD", 12}, {"DATE_FIELD", 4}});
inline TFieldCaptions ArchiveDetailFieldCaptions =
    MakeFieldCaptions({"DETAIL_TEXT_NOTE", "DETAIL_ARCHIVE_ID", "DETAIL_ARCHIVE_NAME"},
                      {{"DETAIL_TEXT_FIELD", 12}, {"DETAIL_DATE_FIELD", 4}, {"DETAIL_NUMBER_FIELD", 6}});
