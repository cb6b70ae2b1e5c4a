/*
 * Repairs the main database table by table after a copy of the data folder has been made.
 * Button_okClick runs BackupBeforeRepair and goes on to RebuildTables only when it answers true.
 * RebuildTables opens the database exclusively, passes each table to repairTable and collects the
 * returned problems in a log. The Finish guard closes the database and puts the window back on
 * every way out. Both steps work on the same named connection, closed for the copy and opened
 * again for the repair.
 */
#include "DataRebuildFormUnit.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/data/OpenDirDialogUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/TableUtility.h"
#include "platform/ui/Guarded.h"
#include "shell/ReopenDatabaseUnit.h"

using namespace Qt::StringLiterals;

namespace {

const QString Separator = QString(51, u'-');

db::Database& mainDatabase() { return db::Database::named(db::MainDatabaseName); }

// What went wrong with one table, or an empty text when it was repaired with all its rows.
QString repairTable(db::Database& database, const QString& table, bool& pagesLeftOver)
{
    // Outside the try blocks on purpose: its error leaves the table loop and ends the run, while
    // the errors caught below cost only this table.
    db::verifyTable(database, table); // raises when the check cannot run at all
    try {
        // Tried separately, before any rebuilding, so that an unreadable definition is reported as
        // a structure error and not as a failed repair.
        db::tableDefinition(database, table);
    } catch (const db::Error&) {
        return TDataRebuildForm::StructureText;
    }
    try {
        const db::RebuildResult result = db::rebuildTable(database, table);
        // Kept across tables: once one rebuild leaves pages over, the flag stays true for the rest
        // of the run. It is updated before skipped is looked at, so a table that lost rows still
        // counts.
        pagesLeftOver = pagesLeftOver || result.pagesLeftOver;
        // Rows that could not be saved are a failure the user must hear of.
        return result.skipped > 0 ? TDataRebuildForm::RepairFailedText : QString();
    } catch (const db::Error&) {
        return TDataRebuildForm::RepairFailedText;
    }
}

} // namespace

TDataRebuildForm::TDataRebuildForm(QWidget* owner) : ui::SetUpDialog(owner)
{
    setObjectName(u"DataRebuildForm"_s);
    setWindowTitle(u"数据修复管理窗口"_s);
    setModal(true);
    resize(460, 260);
    Label_Warning = new QLabel(
        u"如果数据库文件损坏，可在此按修复按钮修复数据，如果数据库能正常备份，就说明数据库文件是好的，就不要使用数据修复功能，以免修复过程发生错误后，影响系统使用！修复前请先将软件安装目录下的data文件夹复制到其他地方备份下,如果修复失败用备份的data文件做手工修复!!!"_s,
        this);
    Label_Warning->setObjectName(u"Label_Warning"_s);
    Label_Warning->setWordWrap(true);
    Label_Red = new QLabel(
        u"到软件所在的目录下的data目录,把data目录复制到其他地方作个备份,然后用系统管理菜单下的数据修复!"_s, this);
    Label_Red->setObjectName(u"Label_Red"_s);
    Label_Red->setWordWrap(true);
    Label_Red->setStyleSheet(u"color: red"_s);
    Label_Progress = new QLabel(u"修复进度:"_s, this);
    Label_Progress->setObjectName(u"Label_Progress"_s);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    Button_ok = new QPushButton(u"修复"_s, this);
    Button_ok->setObjectName(u"Button_ok"_s);
    Button_Close = new QPushButton(u"关闭"_s, this);
    Button_Close->setObjectName(u"Button_Close"_s);
    // "修复" starts the backup and the repair: Enter starts nothing.
    Button_ok->setAutoDefault(false);
    Button_Close->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_ok);
    buttons->addWidget(Button_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label_Warning);
    layout->addWidget(Label_Progress);
    layout->addWidget(ProgressBar1);
    layout->addStretch();
    layout->addWidget(Label_Red);
    layout->addLayout(buttons);

    ui::connectGuarded(Button_ok, &QPushButton::clicked, this, [this] { Button_okClick(); });
    ui::connectGuarded(Button_Close, &QPushButton::clicked, this, [this] { Button_CloseClick(); });
    // The default log window: all lines in one warning box. ShowErrorLog is public, so the owner
    // may replace it after construction.
    ShowErrorLog = [](const QStringList& lines) { ShowWarningBox(lines.join(u"\r\n"_s)); };
}

// Esc closes the window: it never starts a repair.
void TDataRebuildForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // Other keys go straight to QDialog, past any handling in ui::SetUpDialog. Since neither
    // button is an auto-default, Enter finds no button to press.
    QDialog::keyPressEvent(event);
}

void TDataRebuildForm::ShowRunning(bool running)
{
    // The warning and the progress display take turns; Label_Red is not touched and stays visible
    // in both states.
    Label_Progress->setVisible(running);
    ProgressBar1->setVisible(running);
    Label_Warning->setVisible(!running);
}

void TDataRebuildForm::FormShow() { ShowRunning(false); }

void TDataRebuildForm::Button_okClick()
{
    // Constructed before the backup closes the database and destroyed after both steps, also when
    // the user cancels or RebuildTables throws.
    const TReopenDatabase reopen(db::MainDatabaseName);
    if (BackupBeforeRepair())
        RebuildTables();
}

void TDataRebuildForm::Button_CloseClick() { close(); }

QStringList TDataRebuildForm::LogLines(const QString& table, const QString& text) { return {table + text, Separator}; }

// A cancelled folder choice, a missing data folder and a failed copy all answer false, which keeps
// the repair from starting. The database is closed by then in each case.
bool TDataRebuildForm::BackupBeforeRepair()
{
    // Closed, so that the copy is of a whole database file.
    mainDatabase().close();
    ShowWarningBox(u"修复前需要备份一下数据库文件,请选择保存备份文件的位置"_s);
    TOpenDirDialog chooser;
    if (!chooser.Execute())
        return false;
    // The time is written with a dot, so 09:05 becomes "09.05": a colon is not allowed in file
    // names everywhere.
    const QString name = chooser.GetDirectory() + u"Morvessa"_s + u"数据修复前"_s +
                         Now().toString(u"yyyy-MM-dd hh.mm"_s) + u"备份文件"_s;
    if (!IsDirectory(DataDir))
        return false;
    if (!CopyFiles(DataDir, name)) {
        ShowWarningBox(u"数据库文件备份失败"_s);
        return false;
    }
    ShowWarningBox(u"数据库文件成功备份到："_s + name);
    return true;
}

void TDataRebuildForm::RebuildTables()
{
    db::Database& database = mainDatabase();
    ShowRunning(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList log;
    // However the run ends: the cursor back, the log shown, the window as before.
    struct Finish {
        TDataRebuildForm* form;
        db::Database& database;
        QStringList& log;
        ~Finish()
        {
            // Closed first, before a message box can keep the user waiting with the database still
            // held exclusively.
            database.close();
            QApplication::restoreOverrideCursor();
            if (log.isEmpty())
                ShowWarningBox(u"数据库文件修复完成"_s);
            else
                form->ShowErrorLog(log);
            form->ShowRunning(false);
        }
    } finish{this, database, log};

    // Opened only after the guard exists, so a failure here also restores the cursor and the
    // window.
    database.openExclusive();
    const QStringList tables = database.tableNames();
    // The bar holds the index of the table just finished: 5 tables give the range 0 to 4, and the
    // last one fills it. The max keeps a database without tables from giving an upper bound of -1.
    ProgressBar1->setRange(0, std::max(0, int(tables.size()) - 1));
    ProgressBar1->setValue(0);
    bool pagesLeftOver = false;
    for (int i = 0; i < tables.size(); ++i) {
        const QString problem = repairTable(database, tables[i], pagesLeftOver);
        if (!problem.isEmpty())
            log << LogLines(tables[i], problem);
        ProgressBar1->setValue(i);
        // The loop runs in the window's own thread; without this the bar would not be redrawn
        // until the end.
        QCoreApplication::processEvents();
    }
    // A damaged table's pages could only be let go of; packing gives them back.
    if (pagesLeftOver)
        db::packDatabase(database);
}
