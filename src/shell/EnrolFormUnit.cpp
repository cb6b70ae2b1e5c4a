// The first-run set-up.
#include "shell/EnrolFormUnit.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <iterator>

#include "framework/controls/ZWEditUnit.h"
#include "framework/controls/ZWRegistryUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/TZWThreadFormUnit.h"
#include "framework/data/ZWThreadUnit.h"
#include "framework/forms/SelectOptionUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guarded.h"
#include "shell/DialogKeysUnit.h"
#include "shell/PasswordHashUnit.h"
#include "shell/SetAutoIDFormUnit.h"

using namespace Qt::StringLiterals;

// SeedReportCatalogue inserts these rows, telling them apart by the number in the first column.
// That number must be unique here, while a form name may repeat: EmployeeFormMaster1 serves both
// 200700000010 and 200700000011.
const TCatalogueRow DefaultReports[15] = {
    {u"200700000007", u"StudentsForm1", u"学生资料报表", u"M"},
    {u"200700000008", u"StudentsForm2", u"学生登记表", u"M"},
    {u"200700000009", u"EmployeeFormMaster2", u"教师登记表", u"M"},
    {u"200700000010", u"EmployeeFormMaster1", u"教师资料", u"M"},
    {u"200700000011", u"EmployeeFormMaster1", u"教师保险及薪金资料", u"M"},
    {u"200700000012", u"StudentsSubjectSumForm1", u"学生考试成绩", u"M"},
    {u"200700000013", u"StudentsSubjectSumForm2", u"学生考试成绩统计", u"M"},
    // Its caller hands a master-detail field list.
    {u"200700000014", u"SelectStudentsSubjectForm", u"学生考试成绩通知单", u"MD"},
    {u"200700000015", u"SelectStudentsSubjectForm", u"学生考试成绩单", u"MD"},
    {u"200800000007", u"ArchiveForm", u"档案资料", u"M"},
    {u"200800000008", u"QueryArchiveDetail", u"档案明细资料查询报表", u"M"},
    {u"200800000009", u"SelectArchivesDetailForm", u"档案明细资料报表", u"MD"},
    {u"200800000010", u"SelectArchivesLend", u"档案借阅单", u"MD"},
    {u"200800000011", u"QueryArchiveLendForm", u"档案借阅资料查询报表", u"M"},
    {u"200800000012", u"IntoArchiveForm", u"临时档案资料报表", u"M"},
};

// Each pair is a COMPOSE_ID and a PROGRAM_ID, and GrantAllRights writes one rights row per pair:
// {2, 6} gives COMPOSE_ID 2, PROGRAM_ID 6. A program without a pair here gets no row for the first
// administrator.
const int TEnrolForm::RightPairs[15][2] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 1}, {2, 2}, {2, 3},
                                           {2, 4}, {2, 5}, {2, 6}, {3, 1}, {3, 2}, {4, 1}, {4, 2}};

namespace {

// Key of the one company row that SaveCompany updates or inserts.
const QString RootCompanyId = u"G001"_s;

TZWEdit* makeEdit(QWidget* parent, int maxBytes, bool secret)
{
    auto* edit = new TZWEdit(parent);
    edit->SetMaxLength(maxBytes);
    if (secret)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

TEnrolForm::TEnrolForm(QWidget* owner) : ui::SetUpDialog(owner)
{
    setWindowTitle(u"注册窗口"_s);
    setFixedSize(420, 260);
    // Created in the order in which they are shown, not in the order of their numbers. Qt's
    // default focus chain follows creation, and both Tab and the Enter key of InstallDialogKeys
    // walk that chain, so moving a line here changes the path through the form.
    ZWEdit1 = makeEdit(this, 40, false);
    ZWEdit4 = makeEdit(this, 6, false);
    ZWEdit5 = makeEdit(this, 20, false);
    ZWEdit2 = makeEdit(this, 10, true);
    ZWEdit3 = makeEdit(this, 10, true);
    ZWComboBox1 = new TZWComboBox(this);
    ZWComboBox1->setEditable(true);
    HintLabel = new QLabel(u"自己输入:单位名称、 用户编号、用户姓名、口令等！"_s, this);
    Button_Ok = new QPushButton(u"确认F3"_s, this);
    Button_Close = new QPushButton(u"关闭F4"_s, this);
    auto* layout = new QGridLayout(this);
    const std::pair<const char16_t*, QWidget*> rows[] = {
        {u"单位名称", ZWEdit1}, {u"用户编号", ZWEdit4}, {u"用户姓名", ZWEdit5}, {u"口令", ZWEdit2}, {u"口令确认", ZWEdit3}};
    // Counts the grid rows as they are filled: the five entries take rows 0 to 4, the hint row 5
    // and the buttons row 6. A further entry in rows pushes the rest down by itself.
    int row = 0;
    for (const auto& [caption, edit] : rows) {
        auto* label = new QLabel(QString::fromUtf16(caption), this);
        label->setBuddy(edit);
        layout->addWidget(label, row, 0);
        layout->addWidget(edit, row++, 1, 1, 2);
    }
    layout->addWidget(HintLabel, row++, 0, 1, 3);
    layout->addWidget(Button_Ok, row, 1);
    layout->addWidget(Button_Close, row, 2);
    // Out of the user's reach, as it was placed outside the dialog's visible area.
    ZWComboBox1->setGeometry(0, 1000, 100, 20);
    // Without this, Tab or Enter would move the focus from the last entry into a box nobody can
    // see.
    ZWComboBox1->setFocusPolicy(Qt::NoFocus);
    ZWComboBox1->setAccessibleName(u"输入法"_s);
    InstallDialogKeys(this, {ZWEdit1, ZWEdit4, ZWEdit5, ZWEdit2, ZWEdit3},
                      {{Qt::Key_F3, Button_Ok}, {Qt::Key_F4, Button_Close}});
    ui::connectGuarded(Button_Ok, &QPushButton::clicked, this, [this] { Button_OkClick(); });
    ui::connectGuarded(Button_Close, &QPushButton::clicked, this, [this] { Button_CloseClick(); });
    // Kept as a replaceable function, so the numbering step can be exchanged or cleared;
    // Button_OkClick checks for an empty one before calling it.
    RunNumberingSettings = [] {
        TSetAutoIDForm form;
        form.exec();
    };
    // Has to follow the creation of the edits and the combo box, which it colours and fills.
    FormCreate();
}

void TEnrolForm::FormCreate()
{
    for (TZWEdit* edit : {ZWEdit1, ZWEdit4, ZWEdit5, ZWEdit2, ZWEdit3})
        edit->SetLookColors(EditColor, QColor(0, 255, 255));
    ZWComboBox1->SetLookColors(EditColor, FocusColor);
    ZWComboBox1->addItems(InstalledImeNames());
    ZWComboBox1->addItems({QString(), QString()});
    // Qt selects the first item when items are added to an empty combo box, so the selection and
    // the text are cleared after filling.
    ZWComboBox1->setCurrentIndex(-1);
    ZWComboBox1->setEditText(QString());
}

// Esc does nothing: only "关闭F4" ends the set-up, and with it the program, so that a stray key
// loses neither what was typed nor the run.
void TEnrolForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TEnrolForm::FormShow() { ZWEdit1->setFocus(); }

// Evaluates all conditions up front and reports only the first that failed, so the order of the
// rows decides the message. With password "abc" and an empty confirmation both of the last two
// rows fail, and the user is asked for the confirmation rather than told of a mismatch. Texts are
// compared trimmed, which matches the trimmed password that Button_OkClick saves.
bool TEnrolForm::CheckInput()
{
    const QString password = ZWEdit2->text().trimmed();
    const struct {
        bool failed;
        const char16_t* message;
        TZWEdit* focus;
    } checks[] = {
        {ZWEdit1->text().trimmed().isEmpty(), u"必须输入企业名称", ZWEdit1},
        {ZWEdit4->text().trimmed().isEmpty(), u"必须输入用户编号", ZWEdit4},
        {ZWEdit5->text().trimmed().isEmpty(), u"必须输入用户姓名", ZWEdit5},
        {password.isEmpty(), u"必须输入用户口令", ZWEdit2},
        {ZWEdit3->text().trimmed().isEmpty(), u"必须确认用户口令", ZWEdit3},
        {password != ZWEdit3->text().trimmed(), u"口令确认错误", ZWEdit2},
    };
    for (const auto& check : checks) {
        if (check.failed) {
            ShowWarningBox(QString::fromUtf16(check.message));
            check.focus->setFocus();
            return false;
        }
    }
    return true;
}

// Updates the root row if it exists and inserts it otherwise, so running the set-up again renames
// the school instead of adding a second root. The update leaves PRIOR_ID as it is. False, after a
// warning, makes Button_OkClick stop before the user is saved.
bool TEnrolForm::SaveCompany(const QString& name)
{
    // Only the school's own row, the root of the department tree, carries its name.
    const QVariantMap params{{u"COMPANY_ID"_s, RootCompanyId}, {u"COMPANY_NAME"_s, name}};
    const bool exists = SelectNumber(db::MainDatabaseName,
                                     u"SELECT COUNT(COMPANY_ID) FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = :COMPANY_ID"_s,
                                     {{u"COMPANY_ID"_s, RootCompanyId}}) > 0;
    const bool saved =
        exists ? ExecSql(db::MainDatabaseName,
                         u"UPDATE SYS_COMPANY_TABLE SET COMPANY_NAME = :COMPANY_NAME WHERE COMPANY_ID = :COMPANY_ID"_s,
                         params)
               : ExecSql(db::MainDatabaseName,
                         u"INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME, PRIOR_ID) "
                         "VALUES (:COMPANY_ID, :COMPANY_NAME, 'G002')"_s,
                         params);
    if (!saved)
        ShowWarningBox(u"企业名称注册错误"_s);
    return saved;
}

// Deletes an account with the same id before inserting, so a repeated set-up replaces the user
// instead of colliding with the old row. Only the result of HashPassword is stored, not the typed
// password. The new user is entered as their own creator, as :USE_NAME fills both USE_NAME and
// CREATE_NAME.
bool TEnrolForm::SaveUser(const QString& id, const QString& name, const QString& password)
{
    ExecSql(db::MainDatabaseName, u"DELETE FROM SYS_USER_TABLE WHERE USE_ID = :USE_ID"_s, {{u"USE_ID"_s, id}});
    const bool saved = ExecSql(
        db::MainDatabaseName,
        u"INSERT INTO SYS_USER_TABLE (USE_PASSWORD, USE_ID, USE_NAME, SYS_USER, STOP_RIGHT, CREATE_NAME, CREATE_DATE) "
        "VALUES (:USE_PASSWORD, :USE_ID, :USE_NAME, '是', '有效', :USE_NAME, :CREATE_DATE)"_s,
        {{u"USE_PASSWORD"_s, HashPassword(password)},
         {u"USE_ID"_s, id},
         {u"USE_NAME"_s, name},
         {u"CREATE_DATE"_s, TodayText}});
    if (!saved)
        ShowWarningBox(u"用户注册错误"_s);
    return saved;
}

// Clears the id's old rows before adding one row per pair, so a repeated set-up leaves no
// duplicates. If the delete fails, nothing is inserted.
void TEnrolForm::GrantAllRights(const QString& id)
{
    // Only the new administrator's rights are replaced; other users keep theirs.
    if (!ExecSql(db::MainDatabaseName, u"DELETE FROM SYS_RIGHT_TABLE WHERE USE_ID = :USE_ID"_s, {{u"USE_ID"_s, id}}))
        return;
    for (const auto& pair : RightPairs)
        ExecSql(db::MainDatabaseName,
                u"INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DElETE_RIGHT, "
                "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) "
                "VALUES (:USE_ID, :COMPOSE_ID, :PROGRAM_ID, '是', '是', '是', '是', '是', '是', '是')"_s,
                {{u"USE_ID"_s, id}, {u"COMPOSE_ID"_s, pair[0]}, {u"PROGRAM_ID"_s, pair[1]}});
}

// Adds the default reports that the catalogue lacks. A row whose PRINT_ID is already there is left
// alone, including a changed name, so the method can run on a filled table. An error ends the
// seeding with a warning but is not passed on: Button_OkClick still accepts the set-up.
void TEnrolForm::SeedReportCatalogue()
{
    TZWThread progress;
    progress.Caption = u"正在建立报表数据......"_s;
    progress.SetMax(int(std::size(DefaultReports)));
    progress.SetProgressBar1(true);
    progress.SetPosition(0);
    progress.Start();
    try {
        // Prepared once and run for each row, which is why the loop resets it after every execute
        // before binding new values.
        db::Statement insert(db::Database::named(db::MainDatabaseName),
                             u"INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID) "
                             "SELECT :PRINT_INDEX, :PRINT_NAME, :PRINT_TYPE, :PRINT_ID WHERE NOT EXISTS "
                             "(SELECT 1 FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = :PRINT_ID)"_s);
        int position = 0;
        for (const TCatalogueRow& row : DefaultReports) {
            insert.bind(u"PRINT_INDEX"_s, QString::fromUtf16(row.printIndex));
            insert.bind(u"PRINT_NAME"_s, QString::fromUtf16(row.printName));
            insert.bind(u"PRINT_TYPE"_s, QString::fromUtf16(row.printType));
            insert.bind(u"PRINT_ID"_s, QString::fromUtf16(row.printId));
            insert.execute();
            insert.reset();
            // Counts rows handled, not rows inserted, so the bar reaches its maximum of 15 even if
            // every report was already there.
            progress.SetPosition(++position);
        }
    } catch (const std::exception&) {
        progress.Stop();
        ShowWarningBox(u"报表建立过程发生错误"_s);
        return;
    }
    progress.Stop();
}

// Carries out the set-up in a fixed order: check, company, user, session values, rights, settings,
// reports. Until the user is saved, a failure returns with the dialog still open, so the entries
// can be corrected and confirmed again. After that point nothing turns the set-up back.
void TEnrolForm::Button_OkClick()
{
    if (!CheckInput())
        return;
    const QString company = ZWEdit1->text().trimmed();
    // Ids are kept in upper case; the confirmation names the id as stored.
    const QString id = ZWEdit4->text().trimmed().toUpper();
    const QString name = ZWEdit5->text().trimmed();
    if (!SaveCompany(company) || !SaveUser(id, name, ZWEdit2->text().trimmed()))
        return;
    // From here on the program runs as the new user, without a separate logon. The values are set
    // only after both saves have succeeded.
    IsAdministrator = true;
    CurrentUserName = name;
    CurrentUserId = id;
    CurrentImeName = ZWComboBox1->currentText();
    SkipAutoBackup = true;
    CompanyName = company;
    WriteRegistryString(ImeNameValue, ZWComboBox1->currentText());
    GrantAllRights(id);
    // 1 stands for the first option, the primary school, and is also the default passed in. Any
    // other answer is stored as 否.
    const bool primary = SelectOption2Default(1, u"管理小学挡案"_s, u"管理中学挡案"_s, u"操作选择"_s) == 1;
    SaveSetting(u"小学"_s, primary ? u"是"_s : u"否"_s);
    // Only hidden, not finished: the numbering form, the message and the seeding still run inside
    // this handler, and done sets the dialog's result at the very end.
    hide();
    if (RunNumberingSettings)
        RunNumberingSettings();
    // Shows the id in its stored upper-case form, as it may differ from what was typed: "ab1" is
    // reported as "AB1".
    ui::Dialogs::warning(nullptr, u"提示信息"_s,
                         u"您的用户名称是："_s + ZWEdit5->text() + u"\n\r"_s + u"用户编号是："_s + id);
    SeedReportCatalogue();
    done(QDialog::Accepted);
}

void TEnrolForm::Button_CloseClick() { done(QDialog::Rejected); }
