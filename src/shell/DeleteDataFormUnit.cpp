/*
 * Runs one of five clean-outs on the main database. Button_okClick turns the radio choice into an
 * index and gives it to runItem, which first settles the scope with the user (a question, a year
 * or a condition) and only then starts thread_ and calls a Purge function. A false return means
 * the user backed out, an exception means the purge failed, and in both cases no success message
 * appears. The TPurgeResult filled on the way carries the files that could not be removed back to
 * Button_okClick for the closing message.
 */
#include "DeleteDataFormUnit.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "framework/data/AttachmentStore.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/data/TZWThreadFormUnit.h"
#include "framework/data/ZWThreadUnit.h"
#include "framework/forms/SelectItemFormUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/ui/Guarded.h"
#include "shell/DeleteArchivesFormUnit.h"
#include "shell/DeleteDataUnit.h"
#include "shell/ReopenDatabaseUnit.h"
#include "shell/YearFormUnit.h"
#include "shell/ZWPackTableUnit.h"

using namespace Qt::StringLiterals;

namespace {

// The position of a text is the item number that runItem receives: 0 and 1 have methods of their
// own, 2 to 4 select an entry of its table. Reordering the texts means reordering both there.
const char16_t* const Choices[] = {
    u"删除指定年份的档案借阅纪录和档案归还纪录", u"删除指定条件的档案纪录", u"删除全部档案资料",
    u"删除全部学生资料", u"删除全部教师资料",
};

db::Database& mainDatabase() { return db::Database::named(db::MainDatabaseName); }

} // namespace

TDeleteDataForm::TDeleteDataForm(QWidget* owner)
    : TZWBaseForm(owner), ZWPackTable(new TZWPackTable(this)), thread_(std::make_unique<TZWThread>())
{
    setObjectName(u"DeleteDataForm"_s);
    setWindowTitle(u"数据删除选择窗口"_s);
    setFixedSize(360, 230);
    RadioGroup1 = new RadioGroupBox(this);
    RadioGroup1->setObjectName(u"RadioGroup1"_s);
    for (const char16_t* choice : Choices)
        RadioGroup1->AddItem(QString::fromUtf16(choice));
    Button_ok = new QPushButton(u"确定"_s, this);
    Button_ok->setObjectName(u"Button_ok"_s);
    Button_Close = new QPushButton(u"关闭"_s, this);
    Button_Close->setObjectName(u"Button_Close"_s);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_ok);
    buttons->addWidget(Button_Close);
    layout->addLayout(buttons);
    ui::connectGuarded(Button_ok, &QPushButton::clicked, this, [this] { Button_okClick(); });
    ui::connectGuarded(Button_Close, &QPushButton::clicked, this, [this] { Button_CloseClick(); });
    // Comes last in the constructor. A virtual call made here runs this class's FormCreate, even
    // for an object of a derived class.
    FormCreate();
}

TDeleteDataForm::~TDeleteDataForm() { FormDestroy(); }

void TDeleteDataForm::FormCreate()
{
    TZWBaseForm::FormCreate();
    ProgramGroupName = u"系统管理"_s;
    ProgramName = u"过时数据删除"_s;
    thread_->Kind = crDelete;
    thread_->Caption = u"正在处理数据....."_s;
    ZWPackTable->DataBase = &mainDatabase();
}

void TDeleteDataForm::FormShow()
{
    TZWBaseForm::FormShow();
    ReadRights();
    // A disabled group is also what blocks the purge: Button_okClick takes it as no choice,
    // whatever item is marked.
    RadioGroup1->setEnabled(Rights.AddRight);
    mainDatabase().closeDataSets();
}

// Called by the destructor. Clearing the pointer makes a second call harmless, and deleting the
// child here takes it off this window's child list, so Qt does not delete it again.
void TDeleteDataForm::FormDestroy()
{
    delete yearForm_;
    yearForm_ = nullptr;
}

QString TDeleteDataForm::FileFolder() { return attachments::Folder(); }

void TDeleteDataForm::Button_okClick()
{
    const int item = RadioGroup1->isEnabled() ? RadioGroup1->ItemIndex() : -1;
    if (item < 0) {
        ShowWarningBox(u"必须选择删除选项"_s);
        return;
    }
    thread_->Caption = u"正在删除数据....."_s;
    // Must be a named object: it then lives until the function returns, past the purge and the
    // message boxes, whichever way the function ends.
    const TReopenDatabase reopen(db::MainDatabaseName);
    TPurgeResult result;
    try {
        if (!runItem(item, result)) {
            // runItem returns false only before it calls Start, so this Stop has no Start from the
            // same click before it.
            thread_->Stop();
            return;
        }
    } catch (const std::exception&) {
        thread_->Stop();
        ShowErrorBoxFor(this, u"数据删除过程发生错误"_s);
        return;
    }
    thread_->Stop();
    ShowWarningBoxFor(this, u"数据成功删除"_s);
    // The rows are already committed as deleted when a file turns out to be undeletable, so the
    // success message stands and the leftover paths are listed for removal by hand.
    if (!result.FilesKept.isEmpty())
        ShowWarningBoxFor(this, u"以下电子文档文件未能删除:\n"_s + result.FilesKept.join(u'\n'));
}

bool TDeleteDataForm::runItem(int item, TPurgeResult& result)
{
    switch (item) {
    case 0:
        return purgeLendings(result);
    case 1:
        return purgeChosenArchives(result);
    default:
        break;
    }
    struct AllItem {
        const char16_t* question;
        TPurgeResult (*purge)(db::Database&, const QString&);
    };
    // Must keep the order of Choices from its third text on, as the index is item - 2: item 4, all
    // teachers, takes all[2]. A new choice needs an entry in both.
    static const AllItem all[] = {
        {u"删除全部档案资料(包括档案电子文档资料、档案借阅资料)", PurgeAllArchives},
        {u"删除全部学生资料", PurgeAllStudents},
        {u"删除全部教师资料", PurgeAllTeachers},
    };
    const AllItem& chosen = all[item - 2];
    if (!ShowQuestionBox(QString::fromUtf16(chosen.question)))
        return false;
    thread_->Start();
    result = chosen.purge(mainDatabase(), FileFolder());
    // The purge has committed by the time it returns, so packing follows a finished transaction;
    // if the purge throws, packing is skipped.
    pack();
    return true;
}

bool TDeleteDataForm::purgeLendings(TPurgeResult& result)
{
    // Created on first use and kept for later runs, until FormDestroy deletes it.
    if (!yearForm_)
        yearForm_ = new TYearForm(this);
    ForceForegroundFocus(yearForm_);
    if (yearForm_->exec() != QDialog::Accepted)
        return false;
    ShowWarningBoxFor(this, u"如果借出的档案未归还，该档案借阅纪录就不能删除"_s);
    thread_->Start();
    result = PurgeLendingsOfYear(mainDatabase(), yearForm_->Year());
    pack();
    return true;
}

bool TDeleteDataForm::purgeChosenArchives(TPurgeResult& result)
{
    QString condition;
    {
        TDeleteArchivesForm chooser(this);
        if (chooser.ShowModal() != mrOk)
            return false;
        condition = chooser.Condition();
    }
    thread_->Start();
    result = PurgeArchivesWhere(mainDatabase(), condition, FileFolder());
    return true;
}

void TDeleteDataForm::pack() { ZWPackTable->Pack(); }

void TDeleteDataForm::Button_CloseClick() { close(); }
