// The inputs of the find windows.
#include "ZWFindInputsUnit.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "framework/controls/ZWEditUnit.h"
#include "framework/data/SelectDateUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"

namespace {

// Runs the input row of the find windows from choosing a field to the finished condition. Choosing
// a field calls FieldChange, which looks up its kind in KindSetups and sets the editor, the
// relations and the colours to match. The button in the date box fetches a value from the calendar
// or the caller's PopupWindow, and TakeCondition gathers the inputs into a TFindRequest for
// BuildFindCondition. ZWFindDialogProperties::run hands the caller's settings to the window before
// opening it. The Like relation is recognised in the box by LikeCaption, so the connection names
// must use the same caption for it.
const QString LikeCaption = QStringLiteral("相似");

// Both palette roles are set because a line edit draws its text with Text and a label with
// WindowText, and this serves DateEdit as well as Label3.
void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// How a kind sets up the window: its value editor, the relation box, the date box's look.
enum class RelationSetup { All, AllButLikeForNumbers, RemoveLike, FixDisabled, FixEnabled };
enum class DateLook { Plain, Red, Blue, BlueReadOnly };

struct KindSetup {
    const char* kind;
    TFindEditor editor;
    RelationSetup relation;
    DateLook look;
};

// A kind without a row here leaves the editor of the field chosen before on show. The editor must
// also agree with FindEditorOf, which TakeCondition asks when it picks the box to read the value
// from.
const KindSetup KindSetups[] = {
    {"T", TFindEditor::Text, RelationSetup::AllButLikeForNumbers, DateLook::Plain},
    {"LS", TFindEditor::Text, RelationSetup::AllButLikeForNumbers, DateLook::Plain},
    {"LT", TFindEditor::Text, RelationSetup::AllButLikeForNumbers, DateLook::Plain},
    {"Y", TFindEditor::Year, RelationSetup::RemoveLike, DateLook::Plain},
    {"D", TFindEditor::Date, RelationSetup::RemoveLike, DateLook::Plain},
    {"DLS", TFindEditor::Date, RelationSetup::RemoveLike, DateLook::Plain},
    {"DS", TFindEditor::Date, RelationSetup::All, DateLook::Plain},
    {"DSF", TFindEditor::Date, RelationSetup::All, DateLook::Plain},
    {"DT", TFindEditor::Date, RelationSetup::AllButLikeForNumbers, DateLook::Plain},
    {"LDT", TFindEditor::Date, RelationSetup::AllButLikeForNumbers, DateLook::Plain},
    {"ES", TFindEditor::Date, RelationSetup::RemoveLike, DateLook::Red},
    {"ELS", TFindEditor::Date, RelationSetup::RemoveLike, DateLook::Red},
    {"ESB", TFindEditor::Date, RelationSetup::RemoveLike, DateLook::BlueReadOnly},
    {"BS", TFindEditor::Date, RelationSetup::FixDisabled, DateLook::BlueReadOnly},
    {"LBS", TFindEditor::Date, RelationSetup::FixDisabled, DateLook::BlueReadOnly},
    {"BF", TFindEditor::Date, RelationSetup::FixEnabled, DateLook::BlueReadOnly},
    {"BT", TFindEditor::Date, RelationSetup::FixDisabled, DateLook::Plain},
    {"B", TFindEditor::Combo, RelationSetup::RemoveLike, DateLook::Plain},
    {"BLS", TFindEditor::Combo, RelationSetup::RemoveLike, DateLook::Plain},
    {"S", TFindEditor::Combo, RelationSetup::All, DateLook::Plain},
};

const KindSetup* setupOf(const QString& kind)
{
    for (const KindSetup& s : KindSetups)
        if (kind == QLatin1String(s.kind))
            return &s;
    return nullptr;
}

} // namespace

TFindConnectNamearray DefaultFindConnectNames()
{
    return {{"Like", LikeCaption}, {"=", "等于"}, {"<>", "不等于"}, {"<=", "小于等于"}, {">=", "大于等于"}};
}

// The value editors share one place at x = 260 and showEditor reveals what the kind needs; year
// and month together fill the same width, 78 + 6 + 75 = 159. The three buttons sit at 0, 0 until a
// derived window places them, as TZWFindForm does.
ZWFindInputs::ZWFindInputs(const QSize& client, bool simple) : ui::SetUpDialog(nullptr), simple_(simple)
{
    setWindowTitle(QStringLiteral("查找窗口"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(client);
    Label1 = ui::placed<QLabel>(this, "Label1", {8, 8, 150, 16});
    Label1->setText(QStringLiteral("查找字段"));
    Label2 = ui::placed<QLabel>(this, "Label2", {164, 8, 90, 16});
    Label2->setText(QStringLiteral("查找关系"));
    Label3 = ui::placed<QLabel>(this, "Label3", {260, 8, 80, 16});
    Label3->setText(QStringLiteral("查找值"));
    Label4 = ui::placed<QLabel>(this, "Label4", {344, 8, 75, 16});
    Label4->setText(QStringLiteral("查找月份"));
    ComboBox1 = ui::placed<QComboBox>(this, "ComboBox1", {8, 26, 150, 22});
    ComboBox2 = ui::placed<QComboBox>(this, "ComboBox2", {164, 26, 90, 22});
    TextEdit = ui::placed<TZWEdit>(this, "TextEdit", {260, 26, 159, 22});
    YearEdit = ui::placed<TZWEdit>(this, "YearEdit", {260, 26, 78, 22});
    YearEdit->EditType = etInteger;
    YearEdit->SetMaxLength(4);
    MonthEdit = ui::placed<TZWEdit>(this, "MonthEdit", {344, 26, 75, 22});
    MonthEdit->EditType = etInteger;
    MonthEdit->SetMaxLength(2);
    DateEdit = ui::placed<TZWComboEdit>(this, "DateEdit", {260, 26, 159, 22});
    DateEdit->SetGlyphKind(gkEllipsis);
    ComboBox3 = ui::placed<TZWComboBox>(this, "ComboBox3", {260, 26, 159, 22});
    ComboBox3->setEditable(true);
    ComboBox3->setInsertPolicy(QComboBox::NoInsert);
    SureButton = ui::placed<QPushButton>(this, "SureButton", {0, 0, 78, 25});
    SureButton->setText(QStringLiteral("确认[F3]"));
    AllDataButton = ui::placed<QPushButton>(this, "AllDataButton", {0, 0, 78, 25});
    AllDataButton->setText(QStringLiteral("全部数据"));
    CloseButton = ui::placed<QPushButton>(this, "CloseButton", {0, 0, 78, 25});
    CloseButton->setText(QStringLiteral("关闭[F12]"));
    for (QPushButton* button : {SureButton, AllDataButton, CloseButton})
        button->setAutoDefault(false);
    ui::connectGuarded(ComboBox1, &QComboBox::currentTextChanged, this, [this] { FieldChange(); });
    // The lambda calls the virtual at click time, so the derived window's version runs although
    // the connection is made in the base constructor.
    ui::connectGuarded(SureButton, &QPushButton::clicked, this, [this] { SureButtonClick(); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    DateEdit->OnButtonClick = [this] { ValueButtonClick(); };
    connectNames_ = DefaultFindConnectNames();
    showEditor(TFindEditor::Text);
}

void ZWFindInputs::SetFieldsData(const TFieldsDataArray& fields)
{
    fields_ = fields;
    refill_ = true;
}

void ZWFindInputs::SetConnectNames(const TFindConnectNamearray& names) { connectNames_ = names; }

// ComboBox1 is silenced while it is emptied, because its text change would otherwise run
// FieldChange, which puts "相似" into ComboBox2 and resets the editors.
void ZWFindInputs::ClearInputs()
{
    refill_ = true;
    ComboBox1->blockSignals(true);
    ComboBox1->clear();
    ComboBox1->blockSignals(false);
    ComboBox2->clear();
    ComboBox3->clear();
    for (QLineEdit* edit : std::initializer_list<QLineEdit*>{TextEdit, YearEdit, MonthEdit, DateEdit})
        edit->clear();
}

// A box row is not an index into fields_: entries without a caption or a find kind are left out,
// so with fields A (no kind), B and C the box shows B at row 0. ChosenEntry therefore goes back by
// text.
void ZWFindInputs::fillFieldBoxes()
{
    ClearInputs();
    ComboBox1->blockSignals(true);
    for (const TFieldsData& entry : fields_)
        if (!entry.Caption.isEmpty() && !entry.FindKind.trimmed().isEmpty())
            ComboBox1->addItem(entry.FindKind == QLatin1String("Y") ? entry.FindCaption : entry.Caption);
    // Qt selects the first item added to an empty box; -1 undoes that, so that the user's first
    // choice is a change and reaches FieldChange.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->blockSignals(false);
    for (const TFindConnectTypeName& name : connectNames_)
        ComboBox2->addItem(name.Caption);
    ComboBox2->setCurrentIndex(-1);
    // Must come after ClearInputs, which has set refill_ to true.
    refill_ = false;
}

void ZWFindInputs::FormShow()
{
    if (refill_)
        fillFieldBoxes();
    ComboBox1->setFocus();
}

// Matches the labels fillFieldBoxes gives: Caption, or FindCaption for kind "Y". The first match
// wins, so captions have to be distinct for a later field to be reachable. The pointer leads into
// fields_ and holds until SetFieldsData replaces them.
const TFieldsData* ZWFindInputs::ChosenEntry() const
{
    const QString text = ComboBox1->currentText();
    for (const TFieldsData& entry : fields_)
        if (entry.Caption == text || (entry.FindCaption == text && entry.FindKind == QLatin1String("Y")))
            return &entry;
    return nullptr;
}

// Goes by caption because removeLike shifts the rows: with the default names "等于" is row 1 while
// "相似" is in the box and row 0 without it. An empty result means no name matches.
QString ZWFindInputs::ChosenOperator() const
{
    const QString text = ComboBox2->currentText();
    for (const TFindConnectTypeName& name : connectNames_)
        if (name.Caption == text)
            return name.Operator.trimmed();
    return {};
}

void ZWFindInputs::showEditor(TFindEditor editor)
{
    TextEdit->setVisible(editor == TFindEditor::Text);
    YearEdit->setVisible(editor == TFindEditor::Year);
    MonthEdit->setVisible(editor == TFindEditor::Year);
    Label4->setVisible(editor == TFindEditor::Year);
    DateEdit->setVisible(editor == TFindEditor::Date);
    ComboBox3->setVisible(editor == TFindEditor::Combo);
    Label3->setText(editor == TFindEditor::Year ? QStringLiteral("查找年份") : QStringLiteral("查找值"));
}

// If "相似" was the chosen relation, the choice is emptied rather than passed on to the next row,
// and TakeCondition then asks for a relation. A box without it is left alone, so a second call
// changes nothing.
void ZWFindInputs::removeLike()
{
    if (ComboBox2->count() == 0 || ComboBox2->itemText(0) != LikeCaption)
        return;
    const bool showing = ComboBox2->currentIndex() == 0;
    ComboBox2->removeItem(0);
    if (showing)
        ComboBox2->setCurrentIndex(-1);
}

// Row 1 is "等于" with the default names, provided "相似" is at row 0. FieldChange puts it back before
// calling this, and the kinds with a fixed relation do not go through removeLike.
void ZWFindInputs::fixRelation(bool enabled)
{
    ComboBox2->setCurrentIndex(1);
    ComboBox2->setEnabled(enabled);
}

void ZWFindInputs::setDateLook(bool readOnly, const QColor& colour)
{
    DateEdit->SetReadOnlyFlag(readOnly);
    setTextColour(DateEdit, colour);
    setTextColour(Label3, colour);
}

// Works in two stages: first what an earlier kind may have changed goes back to neutral (empty
// editors, relation enabled, plain colours, "相似" at row 0), then the new kind's setup is applied.
// A setup therefore states only its departures, and a new departure needs its reset in the first
// stage.
void ZWFindInputs::FieldChange()
{
    for (QLineEdit* edit : std::initializer_list<QLineEdit*>{TextEdit, YearEdit, MonthEdit, DateEdit})
        edit->clear();
    ComboBox3->clear();
    TextEdit->EditType = etString;
    ComboBox2->setEnabled(true);
    setDateLook(false, palette().color(QPalette::WindowText));
    if (ComboBox2->count() == 0 || ComboBox2->itemText(0) != LikeCaption)
        ComboBox2->insertItem(0, LikeCaption);
    const TFieldsData* entry = ChosenEntry();
    const KindSetup* setup = entry ? setupOf(entry->FindKind) : nullptr;
    kind_ = entry ? entry->FindKind : QString();
    if (!setup)
        return;
    showEditor(setup->editor);
    const bool number = entry->DataType == QLatin1String("N");
    switch (setup->relation) {
    case RelationSetup::AllButLikeForNumbers:
        if (number)
            removeLike();
        // A numeric "DT" or "LDT" also loses "相似" but is entered in DateEdit, so TextEdit turns to
        // numbers just for the text kinds.
        if (number && setup->editor == TFindEditor::Text)
            TextEdit->EditType = etFloat;
        break;
    case RelationSetup::RemoveLike:
        removeLike();
        break;
    case RelationSetup::FixDisabled:
        fixRelation(false);
        break;
    case RelationSetup::FixEnabled:
        fixRelation(true);
        break;
    case RelationSetup::All:
        break;
    }
    switch (setup->look) {
    case DateLook::Red:
        setDateLook(false, Qt::red);
        break;
    case DateLook::Blue:
        setDateLook(false, Qt::blue);
        break;
    case DateLook::BlueReadOnly:
        setDateLook(true, Qt::blue);
        break;
    case DateLook::Plain:
        break;
    }
    // "男;女;" gives two rows, as empty pieces are skipped. Kind "S" gets its rows from SelectSQL
    // further down.
    if (setup->editor == TFindEditor::Combo && entry->FindKind != QLatin1String("S"))
        for (const QString& piece : entry->FindCaption.split(u';', Qt::SkipEmptyParts))
            ComboBox3->addItem(piece);
    ComboBox3->setCurrentIndex(-1);
    if (setup->editor == TFindEditor::Date || setup->editor == TFindEditor::Combo)
        popupFieldName_ = entry->FieldName;
    // An ID belongs to the field it was picked for; kept, it would go into the next field's
    // condition.
    if (setup->editor == TFindEditor::Date)
        popupId_.clear();
    if (entry->FindKind == QLatin1String("S") && SelectSQL) {
        // SelectSQL takes the name by reference and may write to it, so it gets a copy and the
        // entry keeps its FieldName.
        QString name = entry->FieldName;
        SelectSQL(name, ComboBox3);
        ComboBox3->setCurrentIndex(-1);
    }
}

// Kinds such as "LDT" and "BT" have a pop-up only in the window with the condition list; in the
// single-condition dialog their button does nothing.
bool ZWFindInputs::isPopupKind(const QString& kind) const
{
    if (simple_)
        return IsFindKindOf(kind, {"BF", "DS", "DSF", "BS", "ES", "DT"});
    return IsFindKindOf(kind, {"DS", "DSF", "DT", "LDT", "ES", "ESB", "ELS", "BS", "LBS", "BT", "BF"});
}

void ZWFindInputs::ValueButtonClick()
{
    if (IsFindKindOf(kind_, {"D", "DLS"})) {
        TDateForm picker(this);
        picker.setWindowTitle(QStringLiteral("日期选择窗口"));
        picker.button_ok->setText(QStringLiteral("确认[F3]"));
        picker.button_close->setText(QStringLiteral("关闭[F12]"));
        if (PickerColor.isValid()) {
            QPalette palette = picker.Calendar->palette();
            palette.setColor(QPalette::Base, PickerColor);
            picker.Calendar->setPalette(palette);
        }
        // Text such as 2000-08-08 opens the calendar on that day; text that is no date in this
        // form leaves the calendar as it starts.
        if (const QDate date = QDate::fromString(DateEdit->text().trimmed(), QStringLiteral("yyyy-MM-dd")); date.isValid())
            picker.SetDate(date);
        ForceForegroundFocus(&picker);
        if (picker.exec() == QDialog::Accepted)
            DateEdit->setText(picker.Date().toString(QStringLiteral("yyyy-MM-dd")));
        return;
    }
    if (!isPopupKind(kind_))
        return;
    // TakeCondition may have locked the relation for the previous template; a new choice from the
    // pop-up starts with it free.
    if (kind_ == QLatin1String("BF"))
        ComboBox2->setEnabled(true);
    if (!PopupWindow)
        return;
    QString value = DateEdit->text();
    QString id;
    QString fieldName = popupFieldName_;
    PopupWindow(value, id, fieldName);
    // The ID decides whether a choice was made: with an empty one, the text, value and ID from
    // before all stay.
    if (!id.isEmpty()) {
        DateEdit->setText(value);
        popupValue_ = value;
        popupId_ = id;
    }
}

// Each check ends in an empty result, after a message except when the field box's text names no
// entry.
std::optional<TFindCondition> ZWFindInputs::TakeCondition()
{
    if (ComboBox1->currentText().trimmed().isEmpty()) {
        ShowWarningBox(QStringLiteral("必须有一个查找字段"));
        ComboBox1->setFocus();
        return std::nullopt;
    }
    if (ComboBox2->currentText().trimmed().isEmpty()) {
        ShowWarningBox(QStringLiteral("必须有一个查找关系"));
        ComboBox2->setFocus();
        return std::nullopt;
    }
    const TFieldsData* entry = ChosenEntry();
    if (!entry)
        return std::nullopt;
    // Typed text is cleaned once, when the condition is taken.
    if (FindEditorOf(entry->FindKind) == TFindEditor::Text)
        TextEdit->setText(CleanFindText(TextEdit->text(), simple_));
    TFindRequest request;
    request.Kind = entry->FindKind;
    request.DataType = entry->DataType;
    request.FieldName = entry->FieldName;
    request.TableAlias = entry->TableAlias;
    request.FindCaption = entry->FindCaption;
    request.SubTable = entry->SubTable;
    request.SubResultField = entry->SubResultField;
    request.SubKeyField = entry->SubKeyField;
    request.Operator = ChosenOperator();
    const TFindEditor editor = FindEditorOf(entry->FindKind);
    request.Value = editor == TFindEditor::Text   ? TextEdit->text()
                    : editor == TFindEditor::Combo ? ComboBox3->currentText()
                                                   : DateEdit->text();
    request.Year = YearEdit->text();
    request.Month = MonthEdit->text();
    request.PopupId = popupId_;
    request.PopupValue = popupValue_;
    request.Dialect = Dialect;
    request.Simple = simple_;
    TFindCondition condition = BuildFindCondition(request);
    if (!condition.ok()) {
        ShowWarningBox(condition.Error);
        // Indexed by TFindEditor, so the order must follow the enum: Date is 4 and gives DateEdit,
        // None is 0 and falls back to the field box.
        QWidget* focus[] = {ComboBox1, TextEdit, YearEdit, MonthEdit, DateEdit, ComboBox3};
        focus[int(condition.Focus)]->setFocus();
        return std::nullopt;
    }
    if (entry->FindKind == QLatin1String("BF")) {
        popupId_ = condition.PopupId;
        if (condition.LockRelation)
            fixRelation(false);
        else
            ComboBox2->setEnabled(true);
    }
    return condition;
}

// DateEdit is watched even when the caller leaves it out, since Enter there has to press its
// button.
void ZWFindInputs::setFocusChain(const std::vector<QWidget*>& controls, const std::vector<QWidget*>& sideways)
{
    chain_ = controls;
    sideways_ = sideways;
    for (QWidget* control : controls)
        control->installEventFilter(this);
    DateEdit->installEventFilter(this);
}

// Walks the fixed order until it finds an input that is visible and enabled. With the year kind,
// Enter in ComboBox2 passes the hidden TextEdit and lands on YearEdit; if nothing further on
// qualifies, as when SureButton at the end is disabled, the focus stays.
void ZWFindInputs::moveFocus(QWidget* from, int step)
{
    const std::vector<QWidget*> order = {ComboBox1, ComboBox2, TextEdit, YearEdit, MonthEdit, DateEdit, ComboBox3,
                                         SureButton};
    auto at = std::find(order.begin(), order.end(), from);
    if (at == order.end())
        return;
    for (auto i = at - order.begin() + step; i >= 0 && i < qsizetype(order.size()); i += step)
        if (order[i]->isVisible() && order[i]->isEnabled()) {
            order[i]->setFocus();
            return;
        }
}

// Returning true keeps the key from both the control and the dialog. In the date box Enter opens
// the calendar or pop-up instead of moving on.
bool ZWFindInputs::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    QWidget* control = qobject_cast<QWidget*>(watched);
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (control == DateEdit) {
        if (enter && DateEdit->isVisible() && DateEdit->OnButtonClick) {
            DateEdit->DoButtonClick();
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    const bool sideways = std::find(sideways_.begin(), sideways_.end(), control) != sideways_.end();
    if (enter || (sideways && key == Qt::Key_Right)) {
        moveFocus(control, 1);
        return true;
    }
    if (sideways && key == Qt::Key_Left) {
        moveFocus(control, -1);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ZWFindInputs::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F3) {
        SureButtonClick(); // its checks apply even while the button is disabled
        return;
    }
    if (event->key() == Qt::Key_F12) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ZWFindDialogProperties::run(ZWFindInputs& window, bool preselectOnlyWhenEmpty, bool setFont)
{
    window.PopupWindow = PopupWindow;
    window.SelectSQL = SelectSQL;
    window.Dialect = SqlType;
    window.PickerColor = Color;
    for (TZWEdit* edit : {window.TextEdit, window.YearEdit, window.MonthEdit, static_cast<TZWEdit*>(window.DateEdit)}) {
        edit->ColorOnFocus = ColorOnFocus;
        edit->NormalColor = ColorNotOnFocus;
        edit->SetColor(Color);
    }
    window.ComboBox3->ColorOnFocus = ColorOnFocus;
    window.ComboBox3->NormalColor = ColorNotOnFocus;
    window.ComboBox3->SetColor(Color);
    SetControlsImeName(&window, ImeName);
    // Decided once, before the field is set: afterwards ComboBox1 could have text and the relation
    // would no longer be preselected. With preselectOnlyWhenEmpty, a window that still shows a
    // field keeps its last choices.
    const bool preselect = !preselectOnlyWhenEmpty || window.ComboBox1->currentText().isEmpty();
    if (preselect && FieldIndex != -1) {
        window.ComboBox1->blockSignals(true);
        window.ComboBox1->setCurrentIndex(FieldIndex);
        window.ComboBox1->blockSignals(false);
        for (QLineEdit* edit : std::initializer_list<QLineEdit*>{window.TextEdit, window.YearEdit, window.MonthEdit,
                                                                 window.DateEdit})
            edit->clear();
    }
    if (preselect && ConnectionIndex != -1)
        window.ComboBox2->setCurrentIndex(ConnectionIndex);
    window.setWindowTitle(Caption + QStringLiteral("查找窗口"));
    window.AllDataButton->setVisible(!AllDataSql.isEmpty());
    if (setFont)
        window.setFont(Language == TLanguage::BIG5 ? QFont(QStringLiteral("新細明體"), 11) : QFont(QStringLiteral("宋体"), 9));
    ForceForegroundFocus(&window);
    return window.exec() == QDialog::Accepted;
}
