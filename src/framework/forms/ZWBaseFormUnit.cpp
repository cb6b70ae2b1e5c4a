// The root base form.
#include "ZWBaseFormUnit.h"

#include <QCloseEvent>
#include <QDate>

#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/ZWChildUnit.h"
#include "framework/forms/ZWSetFormUnit.h"
#include "platform/db/Aliases.h"
#include "platform/ui/Guarded.h"

// Carries a window from creation through its first show to closing and destruction. FormCreate
// hands the program's colours, language and dialect to the window's TZWChild and lets it hook the
// form; the TZWChild later calls FormShow, which locks the menus, and the destructor releases
// them. Descendants call SetupQuery and SetupDataSource to pass the current user, day, rights and
// colours to their own data objects. Rights must be filled before SetupDataSource runs, by
// ReadRights or by the opener.
TZWBaseForm::TZWBaseForm(QWidget* owner, Qt::WindowFlags flags)
    : QWidget(owner, flags), ZWChild(new TZWChild(this)), ZWSetForm(new TZWSetForm(this))
{
    setWindowFlags(flags | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
}

TZWBaseForm::~TZWBaseForm()
{
    // The window's child objects are deleted later, by the base class destructors, so OwnerDestroy
    // can still find the grids and data sets here.
    ZWChild->OwnerDestroy();
    if (created_)
        lockMenus(true);
}

void TZWBaseForm::Guarded(const std::function<void()>& handler) { ui::guarded(handler); }

void TZWBaseForm::FormCreate()
{
    if (created_)
        return;
    created_ = true;
    ZWSetForm->DataBaseName = db::MainDatabaseName;
    hookChild();
    ZWSetForm->ApplyImeName(CurrentImeName);
    hook_ = true;
    RefreshToday();
    closing_ = false;
    MenuGroup = false;
}

void TZWBaseForm::hookChild()
{
    ZWChild->DataBaseName = db::MainDatabaseName;
    ZWChild->Language = LanguageCode;
    ZWChild->Color = BrowseColor;
    ZWChild->LabelColor = LabelColor;
    ZWChild->EditColor = EditColor;
    ZWChild->ColorOnFocus = FocusColor;
    ZWChild->SqlType = SqlType;
    // The call comes out of an event filter, and an exception must not pass through Qt's event
    // delivery, hence Guarded.
    ZWChild->OnShow = [this] { Guarded([this] { FormShow(); }); };
    // Comes last: HookForm hands the values set above to the existing controls at once, so a value
    // set afterwards would not reach them.
    ZWChild->HookForm();
}

// The data set may be null: the record card binds its buttons first and sets the data set when it
// is shown.
void BindDataSource(TZWDataSource* source, TZWQuery* dataSet, const TZWFormButtons& b)
{
    source->SetDataSet(dataSet);
    source->ActiveColor = true;
    source->ButtonAdd = b.Add;
    source->ButtonEdit = b.Edit;
    source->ButtonDelete = b.Delete;
    source->ButtonSave = b.Save;
    source->ButtonCancel = b.Cancel;
    source->ButtonFind = b.Find;
    source->ButtonPrint = b.Print;
    source->ButtonCheck = b.Check;
    source->ButtonFirst = b.First;
    source->ButtonPrior = b.Prior;
    source->ButtonNext = b.Next;
    source->ButtonLast = b.Last;
}

// False is passed while the window opens and true when it goes. MenuGroup has to keep its value in
// between, since both calls use it to choose the group.
void TZWBaseForm::lockMenus(bool closing)
{
    SetMainMenuEnabled(LinkedToolBar, LinkedMenu, closing, MainMenuEnableCount[MainGroup100],
                       MainMenuEnableCount[MainGroup200], MenuGroup);
    SetFormMenuEnabled(FormToolBar, FormMenu, closing, MainMenuEnableCount[FormGroup10],
                       MainMenuEnableCount[FormGroup20], MenuGroup);
}

void TZWBaseForm::FormShow()
{
    lockMenus(closing_);
    setFont(QFont(QStringLiteral("宋体"), 9));
}

void TZWBaseForm::FormClose()
{
    hook_ = false;
    closing_ = true;
    // Set while the close event is being handled, so Qt deletes the window once the close is
    // accepted. An opener must not use its pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
}

void TZWBaseForm::closeEvent(QCloseEvent* event)
{
    // TZWChild has already let the close pass.
    FormClose();
    QWidget::closeEvent(event);
}

void TZWBaseForm::ReadRights()
{
    if (!ProgramGroupName.isEmpty() && !ProgramName.isEmpty())
        ZWChild->GetRights(ProgramGroupName, ProgramName, Rights, CurrentUserId);
}

void TZWBaseForm::SetupQuery(TZWQuery* query)
{
    // Takes characters 0 to 3 and 5 to 6, so TodayText needs a four-digit year, one separator and
    // a two-digit month: year 2001 and month 03 give 200103.
    query->StampYearMonth = TodayText.left(4) + TodayText.mid(5, 2);
    query->StampDay = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    query->StampUserName = CurrentUserName;
    query->StampDate = TodayText;
    query->ColorOnFocus = FocusColor;
    query->SqlType = SqlType;
    query->SetDatabaseName(db::MainDatabaseName);
}

void TZWBaseForm::SetupDataSource(TZWDataSource* source)
{
    source->HookStateChange();
    // The add right governs adding, editing and deleting alike.
    source->RightAdd = Rights.AddRight;
    source->RightEdit = Rights.AddRight;
    source->RightDelete = Rights.AddRight;
    source->RightPrint = Rights.PrintRight;
    source->RightCheck = Rights.VerifyRight;
    // Follows the assignments above, which copy the rights; a later change of Rights does not
    // reach the source without another call.
    source->ApplyRights();
    source->EditColor = EditColor;
    source->BrowseColor = BrowseColor;
    source->ColorOnFocus = FocusColor;
}
