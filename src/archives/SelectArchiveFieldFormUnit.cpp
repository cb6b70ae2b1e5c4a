// The archive slot dialog.
#include "SelectArchiveFieldFormUnit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "archives/ArchiveFieldColumns.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "platform/ui/Placed.h"

using namespace Qt::StringLiterals;

namespace {

const QString DeleteSql = u"DELETE FROM SYS_ARCHIVE_FIELD_TABLE WHERE  FIELD_NAME = :FIELD_NAME"_s;
const QString SaveError = u"设置保存错误"_s;

db::Database& mainDatabase() { return db::Database::named(db::MainDatabaseName); }

void deleteDefinition(const QString& column)
{
    db::Statement statement(mainDatabase(), DeleteSql);
    statement.bind(u"FIELD_NAME"_s, column);
    statement.execute();
}

QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& at)
{
    auto* caption = ui::placed<QLabel>(parent, name, at);
    caption->setText(text);
    return caption;
}

} // namespace

TSelectArchiveFieldForm::TSelectArchiveFieldForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(u"SelectArchiveFieldForm"_s);
    setWindowTitle(u"字段选择窗口"_s);
    setFixedSize(300, 190);
    label(this, "Label1", u"字段名称"_s, {16, 16, 80, 20});
    label(this, "Label2", u"字段选择"_s, {16, 44, 80, 20});
    label(this, "Label3", u"输入方式选择"_s, {16, 72, 80, 20});
    ZWEdit1 = ui::placed<TZWEdit>(this, "ZWEdit1", {104, 14, 170, 21});
    ZWEdit1->SetMaxLength(12);
    ZWComboBox1 = ui::placed<TZWComboBox>(this, "ZWComboBox1", {104, 42, 170, 21});
    ZWComboBox1->setEditable(true);
    for (const ArchiveFieldColumn& column : ArchiveFieldColumns())
        ZWComboBox1->addItem(column.Choice);
    ZWComboBox2 = ui::placed<TZWComboBox>(this, "ZWComboBox2", {104, 70, 170, 21});
    ZWComboBox2->addItems({TypedMode, PickedMode});
    CheckBox1 = ui::placed<QCheckBox>(this, "CheckBox1", {104, 98, 170, 20});
    CheckBox1->setText(u"是排序字段"_s);
    CheckBox2 = ui::placed<QCheckBox>(this, "CheckBox2", {104, 120, 170, 20});
    CheckBox2->setText(u"是否重复提示"_s);
    Button_ok = ui::placed<QPushButton>(this, "Button_ok", {104, 152, 75, 25});
    Button_ok->setText(u"确定"_s);
    Button_Close = ui::placed<QPushButton>(this, "Button_Close", {199, 152, 75, 25});
    Button_Close->setText(u"关闭"_s);
    for (auto* control : std::initializer_list<ZWFocusLook*>{ZWEdit1, ZWComboBox1, ZWComboBox2}) {
        control->ColorOnFocus = FocusColor;
        control->NormalColor = EditColor;
        control->SetColor(EditColor);
    }
    connect(ZWComboBox1, &QComboBox::currentTextChanged, this, &TSelectArchiveFieldForm::ZWComboBox1Change);
    connect(Button_ok, &QPushButton::clicked, this, &TSelectArchiveFieldForm::Button_okClick);
    connect(Button_Close, &QPushButton::clicked, this, &TSelectArchiveFieldForm::Button_CloseClick);
}

void TSelectArchiveFieldForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

bool TSelectArchiveFieldForm::GetFieldDefaults(const QString& fieldName, QString& fieldType, QString& kind, int& width,
                                               int& displayWidth)
{
    const ArchiveFieldColumn* column = FindArchiveFieldColumn(fieldName);
    if (!column)
        return false;
    fieldType = column->FieldType;
    kind = column->Kind;
    width = column->FieldWidth;
    displayWidth = column->DisplayWidth;
    return true;
}

QString TSelectArchiveFieldForm::FieldNameOfChoice(const QString& choice)
{
    for (const ArchiveFieldColumn& column : ArchiveFieldColumns())
        if (column.Choice == choice)
            return column.FieldName;
    return {};
}

void TSelectArchiveFieldForm::setInputMode(const QString& mode, bool enabled)
{
    ZWComboBox2->setCurrentText(mode);
    ZWComboBox2->setEnabled(enabled);
}

// Presetting the lists is no choice of the user's: the change handler stays out of it.
void TSelectArchiveFieldForm::FormShow()
{
    const QSignalBlocker blocker(ZWComboBox1);
    CheckBox2->setVisible(FieldType == u"String"_s);
    CheckBox2->setChecked(FieldType == u"String"_s && Iteration == 1);
    ZWEdit1->setText(DisplayName);
    setInputMode(FindType == u"DT"_s || FindType == u"D"_s ? PickedMode : TypedMode, true);
    ZWComboBox1->setEnabled(true);
    const ArchiveFieldColumn* column = FindArchiveFieldColumn(FieldName);
    if (!column) {
        ZWComboBox1->setCurrentIndex(-1);
        ZWComboBox1->setEditText({});
    } else {
        ZWComboBox1->setCurrentText(column->Choice);
        if (FieldName == ArchiveIdColumn || FieldName == ArchiveNameColumn || FieldName == ArchiveNoteColumn) {
            ZWComboBox1->setEnabled(false);
            setInputMode(TypedMode, false);
        } else if (column->FieldType == u"Date"_s) {
            ZWComboBox2->setEnabled(false);
        }
    }
    ZWEdit1->setFocus();
}

void TSelectArchiveFieldForm::ZWComboBox1Change()
{
    const QString text = ZWComboBox1->currentText();
    if (text.contains(u"日期字段"_s))
        setInputMode(PickedMode, false);
    else if (text.contains(u"数据字段"_s) || text == u"编号字段"_s || text == u"名称字段"_s || text == u"备注字段"_s)
        setInputMode(TypedMode, false);
    else
        ZWComboBox2->setEnabled(true);
}

void TSelectArchiveFieldForm::warn(const QString& text, QWidget* focus)
{
    ShowWarningBoxFor(this, text);
    if (focus && focus->isEnabled())
        focus->setFocus();
}

void TSelectArchiveFieldForm::Button_okClick()
{
    const QString caption = ZWEdit1->text().trimmed();
    if (caption.isEmpty() ? emptySlot() : saveDefinition(caption))
        accept();
}

bool TSelectArchiveFieldForm::emptySlot()
{
    if (!ZWComboBox1->isEnabled()) {
        warn(u"该字段是关键字段,必须输入字段名称"_s, ZWEdit1);
        return false;
    }
    try {
        deleteDefinition(FieldName);
    } catch (const db::Error&) {
        warn(SaveError, nullptr);
        return false;
    }
    DisplayName = UndefinedCaption;
    FieldName.clear();
    FieldType.clear();
    FindType.clear();
    FieldWidth.clear();
    DisplayWidth.clear();
    return true;
}

QString TSelectArchiveFieldForm::refusal(const QString& caption, const QString& column, QWidget*& focus)
{
    const QString choice = ZWComboBox1->currentText().trimmed();
    focus = ZWComboBox1;
    if (choice.isEmpty())
        return u"必须选择一个字段"_s;
    if (ZWComboBox2->currentText().isEmpty()) {
        focus = ZWComboBox2;
        return u"必须选择输入方式"_s;
    }
    if (choice == u"编号字段"_s && SlotNo != u"1"_s)
        return u"第一个字段才能是\"编号字段\""_s;
    if (choice == u"备注字段"_s && SlotNo != u"21"_s)
        return u"最后一个字段才能是\"备注字段\""_s;
    focus = ZWEdit1;
    const double sameCaption = SelectNumber(
        db::MainDatabaseName,
        u"SELECT COUNT(*) FROM SYS_ARCHIVE_FIELD_TABLE WHERE FIELD_DISPLAY_NAME = :CAPTION"
        " AND FIELD_NAME <> COALESCE(:NEW_NAME, '') AND FIELD_NAME <> COALESCE(:OLD_NAME, '')"_s,
        {{u"CAPTION"_s, caption}, {u"NEW_NAME"_s, column}, {u"OLD_NAME"_s, FieldName}});
    if (sameCaption > 0)
        return u"字段名称重复"_s;
    focus = nullptr;
    return {};
}

bool TSelectArchiveFieldForm::saveDefinition(const QString& caption)
{
    const QString column = FieldNameOfChoice(ZWComboBox1->currentText().trimmed());
    QWidget* focus = nullptr;
    if (const QString refused = refusal(caption, column, focus); !refused.isEmpty()) {
        warn(refused, focus);
        return false;
    }
    QVariant row;
    try {
        row = SelectRow(db::MainDatabaseName,
                        u"SELECT FIELD_ORDER, FIELD_DISPLAY_NAME FROM SYS_ARCHIVE_FIELD_TABLE WHERE  FIELD_NAME = :NAME"_s,
                        {{u"NAME"_s, column}});
    } catch (const db::Error&) {
        warn(u"数据库打开错误"_s, nullptr);
        return false;
    }
    QString type, kind;
    int width = 0, displayWidth = 0;
    if (!GetFieldDefaults(column, type, kind, width, displayWidth)) {
        warn(u"字段类别错误"_s, nullptr);
        return false;
    }
    const bool rowExists = !row.isNull();
    if (rowExists) {
        const QVariantList values = row.toList();
        if (MoneyTextToFloat(values.value(0).toString()) != MoneyTextToFloat(SlotNo)) {
            warn(u"该字段已被定义为："_s + values.value(1).toString() + u"\r\n"_s + u"不能重复定义"_s, nullptr);
            return false;
        }
    }
    return writeDefinition(column, caption, rowExists);
}

// The old definition of the slot goes and the new one comes in one transaction: a write
// that fails leaves the slot as it was, and the error goes on to the program's reporter.
bool TSelectArchiveFieldForm::writeDefinition(const QString& column, const QString& caption, bool rowExists)
{
    QString type, kind;
    int width = 0, displayWidth = 0;
    GetFieldDefaults(column, type, kind, width, displayWidth);
    if (ZWComboBox2->currentText() == PickedMode && type == u"String"_s)
        kind = u"DT"_s;
    db::Transaction transaction(mainDatabase());
    if (column != FieldName) {
        try {
            deleteDefinition(FieldName);
        } catch (const db::Error&) {
            warn(SaveError, nullptr);
            return false;
        }
    }
    const QString sql = rowExists
        ? u"UPDATE SYS_ARCHIVE_FIELD_TABLE SET FIELD_DISPLAY_NAME = :FIELD_DISPLAY_NAME, FIELD_TYPE = :FIELD_TYPE,"
          " FIELD_WIDTH = :FIELD_WIDTH, FIELD_DISPLAY_WIDTH = :FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE = :FIELD_FIND_TYPE,"
          " FIELD_ORDER_TYPE = :FIELD_ORDER_TYPE, FIELD_ORDER = :FIELD_ORDER, FIELD_ITERATION = :FIELD_ITERATION"
          " WHERE FIELD_NAME = :FIELD_NAME"_s
        : u"INSERT INTO SYS_ARCHIVE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH,"
          " FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER, FIELD_ITERATION) VALUES (:FIELD_NAME,"
          " :FIELD_DISPLAY_NAME, :FIELD_TYPE, :FIELD_WIDTH, :FIELD_DISPLAY_WIDTH, :FIELD_FIND_TYPE, :FIELD_ORDER_TYPE,"
          " :FIELD_ORDER, :FIELD_ITERATION)"_s;
    db::Statement statement(mainDatabase(), sql);
    statement.bind(u"FIELD_NAME"_s, column);
    statement.bind(u"FIELD_DISPLAY_NAME"_s, caption);
    statement.bind(u"FIELD_TYPE"_s, type);
    statement.bind(u"FIELD_WIDTH"_s, width);
    statement.bind(u"FIELD_DISPLAY_WIDTH"_s, displayWidth);
    statement.bind(u"FIELD_FIND_TYPE"_s, kind);
    statement.bind(u"FIELD_ORDER_TYPE"_s, CheckBox1->isChecked() ? u"是"_s : u"否"_s);
    statement.bind(u"FIELD_ORDER"_s, int(MoneyTextToFloat(SlotNo)));
    statement.bind(u"FIELD_ITERATION"_s, CheckBox2->isChecked() ? 1 : 0);
    statement.execute();
    transaction.commit();
    DisplayName = caption;
    FieldName = column;
    FieldType = type;
    FindType = kind;
    FieldWidth = QString::number(width);
    DisplayWidth = QString::number(displayWidth);
    return true;
}
