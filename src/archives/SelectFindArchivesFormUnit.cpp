// The quick find of the archive window.
#include "SelectFindArchivesFormUnit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryRulesUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/SelectFormUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"
#include "records/layout/Catalogues.h"

using namespace Qt::StringLiterals;

namespace {

// Key of the stored search caption: PickFindField writes it and FormCreate reads it back, so the
// next dialog starts with the last picked field.
const QString FieldSetting = u"查找字段"_s;

QLabel* caption(QWidget* parent, const char* name, const QRect& geometry, const QString& text, const QColor& colour)
{
    auto* label = ui::placed<QLabel>(parent, name, geometry);
    label->setText(text);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QPushButton* button(QWidget* parent, const char* name, const QRect& geometry, const QString& text)
{
    auto* pushButton = ui::placed<QPushButton>(parent, name, geometry);
    pushButton->setText(text);
    // Qt makes buttons in a dialog auto-default, so Enter could press one of them; here Enter
    // belongs to the value edit alone, through the event filter.
    pushButton->setAutoDefault(false);
    return pushButton;
}

} // namespace

TSelectFindArchivesForm::TSelectFindArchivesForm(QWidget* owner) : ui::SetUpDialog(owner)
{
    setObjectName(u"SelectFindArchivesForm"_s);
    setWindowTitle(u"档案快速查找窗口"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(296, 149);
    caption(this, "Label6", {16, 16, 60, 20}, u"查找字段"_s, Qt::blue);
    ZWComboEdit1 = ui::placed<TZWComboEdit>(this, "ZWComboEdit1", {80, 14, 196, 21});
    ZWComboEdit1->SetDirectInput(false);
    ZWComboEdit1->setMaxLength(16);
    caption(this, "Label1", {16, 46, 60, 20}, u"查找值"_s, palette().color(QPalette::WindowText));
    YearEdit = ui::placed<TZWEdit>(this, "YearEdit", {80, 44, 196, 21});
    caption(this, "Label2", {80, 70, 196, 20}, u"输入查找值后按回车键就开始查找"_s, Qt::red);
    Button_ok = button(this, "Button_ok", {24, 106, 75, 25}, u"快速查找"_s);
    Button_Find = button(this, "Button_Find", {110, 106, 75, 25}, u"标准查找"_s);
    Button_Close = button(this, "Button_Close", {196, 106, 75, 25}, u"关闭"_s);
    ZWComboEdit1->OnButtonClick = [this] { ui::guarded([this] { ZWComboEdit1ButtonClick(); }); };
    // The filter sees a key before the edit does, which lets Enter start the search without a
    // subclass of the edit.
    YearEdit->installEventFilter(this);
    ui::connectGuarded(Button_ok, &QPushButton::clicked, this, &TSelectFindArchivesForm::Button_okClick);
    ui::connectGuarded(Button_Find, &QPushButton::clicked, this, &TSelectFindArchivesForm::Button_FindClick);
    ui::connectGuarded(Button_Close, &QPushButton::clicked, this, &TSelectFindArchivesForm::Button_CloseClick);
    // Has to come last, because it colours and fills the two edits created above.
    FormCreate();
}

void TSelectFindArchivesForm::FormCreate()
{
    ZWComboEdit1->SetLookColors(EditColor, FocusColor);
    YearEdit->SetLookColors(EditColor, FocusColor);
    // The stored caption is not checked here; if its definition has since been renamed or removed,
    // columnOfCaption finds no column and the search asks for another field.
    ZWComboEdit1->setText(GetSetting(FieldSetting));
}

void TSelectFindArchivesForm::FormShow()
{
    // Centres on the screen area left free by task bars. With a free area of 1920 by 1040 at the
    // origin, its centre (959, 519) less the dialog's own (147, 74) puts the top left corner at
    // (812, 445).
    if (QScreen* shown = screen())
        move(shown->availableGeometry().center() - rect().center());
    YearEdit->setFocus();
}

bool TSelectFindArchivesForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == YearEdit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Key events arrive marked as accepted, so the mark is cleared first and then serves as
        // the handler's answer: YearEditKeyDown sets it again only for Enter, and returning true
        // then keeps that key from both the edit and the dialog.
        key->ignore();
        ui::guarded([&] { YearEditKeyDown(key); });
        if (key->isAccepted())
            return true;
        // Left as it came, so that the edit's own handling (Tab) is not done again by its parent.
        key->accept();
    }
    return QDialog::eventFilter(watched, event);
}

void TSelectFindArchivesForm::YearEditKeyDown(QKeyEvent* event)
{
    // Return is the main keyboard's key, Enter the one on the number pad.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return;
    // Accepted before the search runs, so the key counts as used even when the search stops at a
    // warning and the dialog stays open.
    event->accept();
    Button_okClick();
}

void TSelectFindArchivesForm::ZWComboEdit1ButtonClick() { PickFindField(); }

void TSelectFindArchivesForm::PickFindField()
{
    // The query belongs to the picker, so the chosen row must be read before this function
    // returns.
    TSelectForm picker(this);
    db::DataSet& query = *picker.Query_Select;
    query.SetDatabaseName(db::MainDatabaseName);
    query.SQL() = QStringList{u"SELECT FIELD_DISPLAY_NAME,FIELD_ORDER FROM SYS_ARCHIVE_FIELD_TABLE ORDER BY FIELD_ORDER"_s};
    query.Open();
    query.Fields(0)->SetDisplayLabel(u"字段名称"_s);
    // Cancelling leaves both the shown caption and the stored setting as they were.
    if (picker.exec() != QDialog::Accepted)
        return;
    const QString chosen = query.FieldByName(u"FIELD_DISPLAY_NAME"_s)->AsString();
    ZWComboEdit1->setText(chosen);
    SaveSetting(FieldSetting, chosen);
}

QString TSelectFindArchivesForm::columnOfCaption(const QString& caption) const
{
    // The caption is administrator-typed, so it is a bound value; the column becomes part of
    // the statement, so only a column the archive catalogue knows is taken.
    const QString column = SelectValue(
        db::MainDatabaseName, u"SELECT FIELD_NAME FROM SYS_ARCHIVE_FIELD_TABLE WHERE FIELD_DISPLAY_NAME = :CAPTION"_s,
        {{u"CAPTION"_s, caption}});
    return records::ArchiveCatalogue().find(column) ? column : QString();
}

// Checks the caption, the value and then the column, in that order. A failed check warns, moves
// the focus to the edit concerned and returns before the list query is touched, so the window
// behind keeps its rows and the user can try again.
void TSelectFindArchivesForm::Button_okClick()
{
    const QString caption = ZWComboEdit1->text();
    if (caption.trimmed().isEmpty()) {
        ShowWarningBoxFor(this, u"必须选择查找字段"_s);
        ZWComboEdit1->setFocus();
        return;
    }
    const QString value = YearEdit->text().trimmed();
    if (value.isEmpty()) {
        ShowWarningBoxFor(this, u"必须输入查找值"_s);
        YearEdit->setFocus();
        return;
    }
    const QString column = columnOfCaption(caption);
    if (column.isEmpty()) {
        ShowWarningBoxFor(this, u"在档案字段数据库里没有字段名称是："_s + caption + u" 的字段，请重新选择查找字段"_s);
        ZWComboEdit1->setFocus();
        return;
    }
    // An exact match, not a partial one: column DATE_FIELD1 with value 2024-01-05 compares the
    // whole field with that text. The column name comes from the catalogue check and the value
    // goes through SqlQuoted, since both become part of the statement text.
    FindCondition = u'(' + column + u" = "_s + SqlQuoted(value) + u')';
    FindCaption = u"查找条件："_s + caption + u" 等于 "_s + value;
    QString statement = u"SELECT * FROM ZW_ARCHIVE_MASTER_TABLE "_s + u" WHERE "_s + FindCondition;
    // With no type condition the whole archive table is searched. Otherwise the condition is
    // appended after AND without brackets of its own, so the caller must pass one that holds
    // together as a single term.
    if (!TypeCondition.isEmpty())
        statement += u" AND "_s + TypeCondition;
    // The list is closed before its statement is replaced, then opened again with the new one;
    // from here on the archive window shows the search result.
    ListQuery->CloseQuery();
    ListQuery->SQL() = QStringList{statement};
    ListQuery->OpenQuery();
    // An empty result still counts as a search: after the message the dialog is accepted, the list
    // stays empty and the caller receives the caption that explains why.
    if (ListQuery->IsEmpty())
        ShowWarningBoxFor(this, u"没有找到查找条件："_s + caption + u" 等于 "_s + value + u" 的档案记录"_s);
    accept();
}

// Starts no search itself; the caller gets the same empty answer as from the close button, with
// its list unchanged.
void TSelectFindArchivesForm::Button_FindClick() { reject(); }

void TSelectFindArchivesForm::Button_CloseClick() { reject(); }

std::optional<QString> QuickFindArchives(TZWQuery& listQuery, const QString& typeCondition, QWidget* owner)
{
    TSelectFindArchivesForm dialog(owner);
    // The query and type condition must be set before exec, because Button_okClick works on them
    // directly.
    dialog.ListQuery = &listQuery;
    dialog.TypeCondition = typeCondition;
    ForceForegroundFocus(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.FindCaption;
}
