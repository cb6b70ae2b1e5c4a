// The detail query window.
#include "QueryArchiveDetailFormUnit.h"

#include <QPushButton>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <algorithm>

#include "archives/ArchiveAttachments.h"
#include "archives/ArchiveTreeList.h"
#include "archives/ShowArchivesFormUnit.h"
#include "archives/TreeListFrame.h"
#include "framework/controls/ZW3DLABELUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/FindFormDialogUnit.h"
#include "framework/forms/PickListUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Field.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"
#include "platform/ui/WhileDisabled.h"
#include "printing/SelectPrintTableFormUnit.h"
#include "records/lists/CodeTree.h"
#include "records/lists/OwnerSteps.h"
#include "records/lists/PrintRequest.h"

using namespace Qt::StringLiterals;

namespace {

// Runs a window that only reads, where a type tree and a find together narrow one list of archive
// details. The constructor makes the controls, then the RecordList that joins query, grid, find
// dialog and caption, and ends with FormCreate, which prepares the tree. FormShow fills the tree
// while the list's Loading flag is on, clears the flag and asks the first find. Later finds and
// tree changes go through the same list. The three lower buttons work from the current row and
// stop with a warning when the list has no current key.
QString field(db::DataSet& list, const QString& name) { return list.FieldByName(name)->AsString(); }

} // namespace

// Returns a reference to one static function shared by every window of this type, so assigning to
// the result installs an opener and assigning an empty function removes it.
std::function<void(TQueryArchiveDetailForm&, bool pictures)>& QueryDetailAttachmentsOpener()
{
    static std::function<void(TQueryArchiveDetailForm&, bool)> opener;
    return opener;
}

TQueryArchiveDetailForm::TQueryArchiveDetailForm(QWidget* owner) : TZWDForm(owner)
{
    setObjectName(u"QueryArchiveDetailForm"_s);
    ProgramGroupName = u"学校档案管理"_s;
    ProgramName = ArchiveDetailQueryTitle;
    button_find->setText(u"查找F10"_s);
    button_print->setText(u"打印F11"_s);
    button_close->setText(u"关闭F12"_s);
    // It only reads.
    for (QToolButton* button : {button_add, button_edit, button_delete, button_save, button_cancel, button_check,
                                Button_Other})
        ShowToolButton(button, false);

    ZWTreeView = ui::placed<TZWTreeView>(Panel1, "ZWTreeView", {0, 0, TreeWidth, 448});
    Panel4 = ui::placed<QWidget>(Panel1, "Panel4", {TreeWidth + 2, 0, 538, 448});
    ZW3DLabel1 = ui::placed<TZW3DLabel>(Panel4, "ZW3DLabel1", {5, 2, 528, CaptionHeight - 4});
    ZW3DLabel1->SetAlignment(taCenter);
    DBGrid1 = ui::placed<TZWNDBGrid>(Panel4, "DBGrid1", {0, CaptionHeight, 538, 390});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->SetDataSource(DS);
    Panel3 = ui::placed<QWidget>(Panel4, "Panel3", {0, 414, 538, ButtonBarHeight});
    Panel5 = ui::placed<QWidget>(Panel3, "Panel5", {0, 0, 344, ButtonBarHeight});
    // Each entry points at the member to fill, so one loop creates and stores all three buttons.
    // They start at x = 0, 116 and 232 and are 112 wide; the last ends at 344, the width of
    // Panel5.
    const struct {
        QPushButton** button;
        const char* name;
        const char16_t* caption;
    } buttons[] = {{&SpeedButton1, "SpeedButton1", u"档案资料"},
                   {&SpeedButton2, "SpeedButton2", u"电子文档资料"},
                   {&SpeedButton3, "SpeedButton3", u"图片资料"}};
    int index = 0;
    for (const auto& [button, name, caption] : buttons) {
        *button = ui::placed<QPushButton>(Panel5, name, {index++ * 116, 4, 112, 26});
        (*button)->setText(QString::fromUtf16(caption));
    }
    ui::connectGuarded(SpeedButton1, &QPushButton::clicked, this, &TQueryArchiveDetailForm::SpeedButton1Click);
    ui::connectGuarded(SpeedButton2, &QPushButton::clicked, this, &TQueryArchiveDetailForm::SpeedButton2Click);
    ui::connectGuarded(SpeedButton3, &QPushButton::clicked, this, &TQueryArchiveDetailForm::SpeedButton3Click);

    FindFormDialog = new TFindFormDialog(this);
    QyFieldName = new TZWQuery(this);
    QyFieldName->setObjectName(u"QyFieldName"_s);
    QyFieldName->SetCachedUpdates(true);
    // Must come after the query, grid, find dialog and caption exist, since it dereferences all of
    // them, and before FormCreate, which already uses list_.
    list_ = std::make_unique<records::RecordList>(records::QueryArchiveDetailList(), *Query, *QyFieldName, nullptr,
                                                  *DBGrid1, *FindFormDialog, *ZW3DLabel1);
    FormCreate();
}

void TQueryArchiveDetailForm::FormCreate()
{
    // A main client size of zero leaves the window as built. Otherwise it grows towards that size
    // but never shrinks: with a client width of 1000 and a window 800 wide it becomes 990, while a
    // client width of 700 keeps 800.
    if (MainClientHeight > 0 && MainClientWidth > 0) {
        setFixedSize(std::max(MainClientWidth - 10, width()), std::max(MainClientHeight - 35, height()));
        // Called directly because Qt holds back the resize event of a hidden widget until it is
        // shown.
        layoutPanels();
    }
    TZWDForm::FormCreate();
    setWindowTitle(ArchiveDetailTitle + u"查询窗口"_s);
    QyFieldName->SetDatabaseName(db::MainDatabaseName);
    FindFormDialog->Caption = ArchiveDetailTitle;
    FindFormDialog->PopupWindow = [this](QString& value, QString& id, QString& fieldName) {
        FindFormDialogPopupWindow(value, id, fieldName);
    };
    ZW3DLabel1->SetCaption(u"查找条件："_s);
    // Set before the tree gets its change handler, so a selection made while the tree fills finds
    // the list marked as loading. FormShow clears it.
    list_->Loading = true;
    PrepareArchiveTypeTree(*ZWTreeView, [this](QTreeWidgetItem* node) { ZWTreeViewChange(node); });
}

// The tree's root is chosen while loading; the first find then decides what the list shows.
void TQueryArchiveDetailForm::FormShow()
{
    TZWDForm::FormShow();
    {
        // Clears the flag in a destructor, so Loading also ends when filling the tree or
        // refreshing throws. The inner block closes before FirstFind, which therefore runs with
        // the flag off.
        struct EndLoading {
            records::RecordList& list;
            ~EndLoading() { list.Loading = false; }
        } endLoading{*list_};
        ZWTreeView->BuildRoot();
        ZWTreeView->setCurrentItem(ZWTreeView->topLevelItem(0));
        list_->Seed();
        list_->Arrange();
        list_->Refresh();
    }
    list_->FirstFind(false, {}, {});
    list_->Open();
    // Documents and pictures both hang on the one CurrencyRight; the archive card button stays
    // enabled, and SpeedButton1Click hands the right on to the card instead.
    SpeedButton2->setEnabled(Rights.CurrencyRight);
    SpeedButton3->setEnabled(Rights.CurrencyRight);
}

void TQueryArchiveDetailForm::button_findClick() { list_->Find(); }

void TQueryArchiveDetailForm::ZWTreeViewChange(QTreeWidgetItem* node)
{
    FollowTypeNode(*list_, *ZWTreeView, node, SelectedTypeCode, SelectedTypeName);
}

void TQueryArchiveDetailForm::button_printClick()
{
    TSelectPrintTableForm window(this);
    records::HandTo(window, records::QueryArchiveDetailPrintRequest(), list_->lists(), Query, Rights);
    records::ShowPrintWindow(window, *Query);
}

// The detail's archive on the read-only card, its attachments only with this window's right.
void TQueryArchiveDetailForm::SpeedButton1Click()
{
    // Without a current key there is no row to read the two archive ids from, so the check
    // precedes the field access below.
    if (list_->CurrentKey().isEmpty()) {
        ShowWarningBox(u"没有"_s + ArchiveDetailTitle + u",不能显示档案资料"_s);
        return;
    }
    TShowArchivesForm card(this);
    card.ArchiveRecordId = field(*Query, u"ARCHIVE_RECORD_ID"_s);
    card.ArchiveTypeId = field(*Query, u"ARCHIVE_TYPE_ID"_s);
    card.Rights.CurrencyRight = Rights.CurrencyRight;
    ForceForegroundFocus(&card);
    card.ShowModal();
}

void TQueryArchiveDetailForm::SpeedButton2Click() { showAttachments(SpeedButton2, false); }
void TQueryArchiveDetailForm::SpeedButton3Click() { showAttachments(SpeedButton3, true); }

// The button stays disabled while its list is open, and comes back also when the list fails.
void TQueryArchiveDetailForm::showAttachments(QPushButton* button, bool pictures)
{
    if (list_->CurrentKey().isEmpty()) {
        ShowWarningBox(u"没有"_s + ArchiveDetailTitle + u",不能有"_s + ArchiveDetailTitle +
                       (pictures ? u"图片资料"_s : u"电子文档"_s));
        return;
    }
    ui::whileDisabled(button, [&] {
        // An installed opener takes the place of the built-in list; otherwise the flag selects
        // Pictures or Documents for the current row of Query.
        if (QueryDetailAttachmentsOpener())
            QueryDetailAttachmentsOpener()(*this, pictures);
        else
            ShowArchiveDetailAttachments(this, *Query, pictures ? ArchiveAttachments::Pictures : ArchiveAttachments::Documents,
                                         nullptr);
    });
}

void TQueryArchiveDetailForm::FindFormDialogPopupWindow(QString& value, QString& id, QString& fieldName)
{
    // Compares the name with DETAIL_TEXT_FIELD1 to DETAIL_TEXT_FIELD12. For DETAIL_TEXT_FIELD7 the
    // loop stops at number 7 and offers that field's pick list; for a name outside the twelve,
    // value and id stay as they were.
    for (int number = 1; number <= 12; ++number)
        if (fieldName == u"DETAIL_TEXT_FIELD%1"_s.arg(number)) {
            PickDetailTextField(number, value, id, ArchiveDetailFieldCaptions.value(fieldName));
            return;
        }
}

// Both the full layout and the centring of the buttons take their widgets from here, so a panel
// added to the window has to be entered in this one place.
TreeListFrame TQueryArchiveDetailForm::frame() const
{
    return {Panel1, ZWTreeView, Panel4, ZW3DLabel1, {DBGrid1}, Panel3, Panel5};
}

void TQueryArchiveDetailForm::Panel3Resize() { CentreButtons(frame()); }

void TQueryArchiveDetailForm::layoutPanels() { LayOutTreeList(frame(), this); }

void TQueryArchiveDetailForm::resizeEvent(QResizeEvent* event)
{
    // The base class handles the event first; the panels are then laid out against the new size.
    TZWDForm::resizeEvent(event);
    layoutPanels();
}

TQueryArchiveDetailForm* OpenQueryArchiveDetailForm(QWidget* owner) { return new TQueryArchiveDetailForm(owner); }
