// The edit controls: key filters, byte limits, focus colours, input methods and binding.
#include "framework/controls/ZWEditUnit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include "framework/data/ZWStateUnit.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/GbkCodec.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Locale.h"
#include "platform/ui/Tag.h"

// ---- key filter

namespace {

// The accepted characters beside backspace and carriage return (which arrive as keys, not
// text). Quote, "#", "$" and "%" are left out: they only serve to break SQL built from a value.
struct KeySet {
    TEditTypes type;
    const char* accepted;
};

const KeySet keySets[] = {
    {etInteger, "-0123456789"},
    {etFloat, "-0123456789,."},
    {etDate, "-0123456789/"},
    {etTime, "0123456789:"},
};

// Null means no filtering at all, not that nothing is accepted: FilterEditKey then hands the key
// back unchanged. Types without a row in keySets get it, and so does etTime when the caller
// switches time filtering off.
const KeySet* keySetOf(TEditTypes type, bool filterTime)
{
    if (type == etTime && !filterTime)
        return nullptr;
    for (const KeySet& set : keySets)
        if (set.type == type)
            return &set;
    return nullptr;
}

} // namespace

// etTime is left out although it has a key set, so a time edit keeps its input method on entry
// while integer, float and date edits have theirs switched off.
bool IsNumericEditType(TEditTypes type) { return type == etInteger || type == etFloat || type == etDate; }

// Judges one key against the text that stays once the selection is replaced, and returns the
// character to insert, which can differ from the one typed, or RejectedKey. maxLength goes in and
// out: the call may set it.
QChar FilterEditKey(TEditTypes type, QChar key, const QString& text, bool filterTime, int& maxLength)
{
    const KeySet* set = keySetOf(type, filterTime);
    if (!set)
        return key;
    const QChar minus = u'-';
    // A minus sign, typed or already there, gives an integer edit a limit of 11, but only while
    // none (0) is set. Nothing here takes that limit back when the minus is deleted.
    if (type == etInteger && (text.contains(minus) || key == minus) && maxLength == 0)
        maxLength = 11;
    // The range test has to come before the cast to char, which cuts off the high byte: U+0131
    // would become 0x31, the digit 1, and pass.
    if (key.unicode() > 127 || !QByteArray(set->accepted).contains(char(key.unicode())))
        return RejectedKey;
    // Integers and floats hold one minus at most; a date may need several, as in 2024-01-31.
    if (key == minus && type != etDate && text.contains(minus))
        return RejectedKey;
    // Comma and point count as the same key. Either one is turned into ui::DecimalSeparator, and a
    // second is refused: with "12.5" in the edit, a typed "," is rejected.
    if (type == etFloat && (key == u',' || key == u'.')) {
        if (text.contains(u',') || text.contains(u'.'))
            return RejectedKey;
        return ui::DecimalSeparator;
    }
    return key;
}

// ---- input methods

QStringList InstalledImeNames()
{
    // The list holds at most one name, the value of QT_IM_MODULE, and is empty when the variable
    // is unset or empty.
    const QString current = ActiveImeName();
    return current.isEmpty() ? QStringList() : QStringList{current};
}

QString ActiveImeName() { return qEnvironmentVariable("QT_IM_MODULE"); }

// With no active input method the loop has nothing to visit, so CurrentImeName keeps the last name
// instead of being cleared.
void RememberActiveIme()
{
    const QString active = ActiveImeName();
    for (const QString& name : InstalledImeNames())
        if (name == active)
            CurrentImeName = name;
}

namespace {

// Passes on CurrentImeName, which RememberActiveIme stores when a control loses focus, so the
// choice follows the user from control to control. With none set, the name is cleared and the
// widget takes no input-method text.
void applyImeOnEnter(QWidget* widget, QString& imeName, bool none)
{
    imeName = none ? QString() : CurrentImeName;
    widget->setAttribute(Qt::WA_InputMethodEnabled, !none);
}

} // namespace

// ---- focus colours

ZWFocusLook::ZWFocusLook(QWidget* self) : self_(self) { NormalColor = Color(); }

QColor ZWFocusLook::Color() const { return self_->palette().color(QPalette::Base); }

// Changes a copy of the whole palette and sets it back, so that the other colour roles stay as
// they are; Base is the background of entry widgets.
void ZWFocusLook::SetColor(const QColor& colour)
{
    QPalette palette = self_->palette();
    palette.setColor(QPalette::Base, colour);
    self_->setPalette(palette);
}

void ZWFocusLook::enterLook()
{
    if (!FocusColorChange)
        return;
    // A second focus-in without a focus-out between keeps the colour saved the first time.
    if (!focusLookOn_)
        NormalColor = Color();
    focusLookOn_ = true;
    SetColor(ColorOnFocus);
}

void ZWFocusLook::exitLook()
{
    if (!FocusColorChange)
        return;
    // Lowering the flag lets the next enterLook save the colour afresh, so a colour set between
    // two visits is the one restored after the second.
    focusLookOn_ = false;
    SetColor(NormalColor);
}

// ---- the filtered line edit

ZWLineEdit::ZWLineEdit(QWidget* parent) : QLineEdit(parent) {}

namespace {

// Keys that change the text without arriving as typed text. The line edit and the memo use this to
// ask the binding's permission before Qt carries out the edit.
bool isEditingKey(QKeyEvent* event)
{
    static const QKeySequence::StandardKey editing[] = {
        QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo, QKeySequence::DeleteEndOfWord,
        QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine,
    };
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        return true;
    for (QKeySequence::StandardKey key : editing)
        if (event->matches(key))
            return true;
    return false;
}

// Backspace, Enter and Escape also carry text, but with codes below 32, and 127 is the delete
// character, so the code check keeps them out. With Ctrl or Meta held the key is a shortcut, not
// text.
bool isTypedText(QKeyEvent* event)
{
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127
        && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

} // namespace

void ZWLineEdit::setTextReadOnly(bool readOnly)
{
    setReadOnly(readOnly);
    // QLineEdit::setReadOnly sets the input-method attribute itself, so a focused number edit that
    // becomes writable would get its input method back. This must therefore come after the call.
    if (hasFocus() && IsNumericEditType(EditType))
        setAttribute(Qt::WA_InputMethodEnabled, false);
}

void ZWLineEdit::setTextLocked(bool locked)
{
    textLocked_ = locked;
    updateTextReadOnly();
}

// The text a new character will join. Typing replaces the selection, so neither the filter nor the
// limit may count it: with "-12" fully selected, a typed minus is accepted because nothing is
// kept.
QString ZWLineEdit::keptText() const
{
    QString kept = text();
    if (hasSelectedText())
        kept.remove(selectionStart(), selectedText().size());
    return kept;
}

// maxLength_ goes in by reference, so filtering a key can set the edit's limit, and insertChecked
// already works with the new one for that same key.
QChar ZWLineEdit::filtered(QChar key)
{
    return FilterEditKey(EditType, key, keptText(), filtersTime(), maxLength_);
}

bool ZWLineEdit::insertChecked(QChar key)
{
    // The limit counts GBK bytes, not characters, and 0 means none. With a limit of 4 and two
    // Chinese characters of two bytes each in place, one more letter is refused because 4 + 1 > 4.
    if (maxLength_ > 0 && db::gbk::byteLength(keptText()) + db::gbk::byteLength(QString(key)) > maxLength_)
        return false;
    insert(QString(key));
    emit textEdited(text());
    return true;
}

// Inserts one character at a time, so each is filtered against the text as it then stands: "1.2.3"
// put into an empty float edit becomes 1.23 when the separator is a point. Rejected characters are
// skipped, but the first that exceeds the limit ends the run with false, and what went in before
// it stays.
bool ZWLineEdit::insertText(const QString& text)
{
    for (QChar c : text) {
        // Turned into spaces before the filter sees them, so number edits drop line breaks and
        // tabs while unfiltered edits keep the words apart.
        if (c == u'\n' || c == u'\r' || c == u'\t')
            c = u' ';
        const QChar key = filtered(c);
        if (key == RejectedKey)
            continue;
        if (!insertChecked(key))
            return false;
    }
    return true;
}

void ZWLineEdit::Paste()
{
    if (!beginChange())
        return;
    insertText(QApplication::clipboard()->text());
}

// A drop is inserted where it falls, through the filter and the limit, as a copy: the text
// dragged from this edit stays where it was.
void ZWLineEdit::dropEvent(QDropEvent* event)
{
    const QString dropped = event->mimeData()->text();
    if (dropped.isEmpty() || !beginChange()) {
        event->ignore();
        return;
    }
    // insertText works at the cursor, so the cursor must be moved first. The move also clears the
    // selection, so a drop replaces nothing.
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    event->setDropAction(Qt::CopyAction);
    event->accept();
    insertText(dropped);
}

void ZWLineEdit::keyPressEvent(QKeyEvent* event)
{
    // Caught before QLineEdit sees it, because its own paste would go round the character filter
    // and the byte limit.
    if (event->matches(QKeySequence::Paste) || (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier)) {
        Paste();
        event->accept();
        return;
    }
    if (isTypedText(event)) {
        event->accept();
        for (QChar typed : event->text()) {
            QChar key = filtered(typed);
            // The hook runs ahead of the RejectedKey test, so it is called for refused keys too.
            // beginChange is asked last, so that a key which goes nowhere never starts a change.
            if (OnKeyPress)
                OnKeyPress(key);
            if (key == RejectedKey || key.isNull() || !beginChange())
                return;
            if (!insertChecked(key)) {
                QApplication::beep();
                return;
            }
        }
        return;
    }
    // Deleting and undoing need beginChange's consent as typing does; on refusal the key is
    // swallowed and the text stays. Cursor keys are not asked about and go straight to Qt.
    if (isEditingKey(event) && !beginChange()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void ZWLineEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (commit.isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // The event is split. QLineEdit gets the part without the committed text, which updates or
    // ends its composition display, and the commit goes through insertText like a paste. Handing
    // over the whole event would insert the text unfiltered.
    QInputMethodEvent rest(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&rest);
    if (beginChange())
        insertText(commit);
    event->accept();
}

void ZWLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    // The standard action calls QLineEdit's own paste, which knows nothing of the filter, so it is
    // disconnected and tied to Paste instead.
    if (QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        disconnect(paste, &QAction::triggered, nullptr, nullptr);
        ui::connectGuarded(paste, &QAction::triggered, this, &ZWLineEdit::Paste);
    }
    menu->exec(event->globalPos());
}

// ---- plain edit

TZWEdit::TZWEdit(QWidget* parent) : ZWLookWidget<ZWLineEdit>(parent) {}



// Applies the default limits on entry. A float gets 16 only if it has no limit, while a date is
// set to 10 each time whatever it had before, enough for 2024-01-31.
void TZWEdit::enterEdit()
{
    if (EditType == etFloat && MaxLength() == 0)
        SetMaxLength(16);
    if (EditType == etDate)
        SetMaxLength(10);
    enterLook();
    if (handlesIme())
        applyImeOnEnter(this, ImeName, IsNumericEditType(EditType));
}

void TZWEdit::exitEdit()
{
    exitLook();
    // Number edits run without an input method, so leaving one must not replace the remembered
    // name.
    if (handlesIme() && !IsNumericEditType(EditType))
        RememberActiveIme();
}

void TZWEdit::focusInEvent(QFocusEvent* event)
{
    enterEdit();
    ZWLookWidget<ZWLineEdit>::focusInEvent(event);
}

void TZWEdit::focusOutEvent(QFocusEvent* event)
{
    exitEdit();
    ZWLineEdit::focusOutEvent(event);
}

// ---- binding

ZWFieldBinding::ZWFieldBinding(Host host) : host_(std::move(host))
{
    // Field values reach the control through showFieldValue, and the control's text goes back to
    // the field only when the link asks for it in OnUpdateData. The functions capture this, so a
    // binding must stay at the address where it was built.
    link_.OnDataChange = [this] { showFieldValue(); };
    link_.OnActiveChange = [this] { showFieldValue(); };
    link_.OnEditingChange = [this] { host_.editingChanged(link_.Editing()); };
    link_.OnUpdateData = [this] {
        if (db::Field* field = link_.Field())
            field->SetText(host_.text());
    };
}

void ZWFieldBinding::SetDataSource(db::DataSource* source)
{
    link_.SetDataSource(source);
    // Both calls are made here so that the control matches the new source at once, whether or not
    // the link raises its own events.
    showFieldValue();
    host_.editingChanged(link_.Editing());
}

void ZWFieldBinding::SetDataField(const QString& name)
{
    // Must run before the name changes, because it looks up the old field by the name the link
    // still holds.
    clearFieldMaxLength();
    link_.SetFieldName(name);
    showFieldValue();
}

// Takes back a limit that showFieldValue copied from a String field, since that method only sets
// one while the limit is 0. Moving from a field of size 20 to one of size 8 goes 20, 0, 8; without
// this step 20 would stay. A limit equal to the old field's size is taken to be the field's.
void ZWFieldBinding::clearFieldMaxLength()
{
    const int limit = host_.maxLength();
    const db::DataSet* set = link_.DataSet();
    if (limit <= 0 || !set)
        return;
    const db::Field* field = set->FindField(link_.FieldName());
    if (field && field->DataType() == db::FieldType::String && field->Size() == limit)
        host_.setMaxLength(0);
}

void ZWFieldBinding::showFieldValue()
{
    const db::Field* field = link_.Field();
    if (!field) {
        host_.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        if (!host_.text().isEmpty())
            host_.show(QString());
        return;
    }
    host_.setAlignment(field->Alignment() | Qt::AlignVCenter);
    // A limit that is already set wins over the field's size.
    if (field->DataType() == db::FieldType::String && host_.maxLength() == 0)
        host_.setMaxLength(field->Size());
    // Showing the same text again would drop the user's selection (editing starting, say).
    const QString text = focused_ && link_.CanModify() ? field->Text() : field->DisplayText();
    if (text != host_.text())
        host_.show(text);
}

void ZWFieldBinding::SetFocused(bool focused)
{
    if (focused == focused_)
        return;
    focused_ = focused;
    // The edit text while focused, the display text otherwise; a pending change is kept.
    if (!link_.IsModified())
        showFieldValue();
}

// Reports a database or conversion error as false; other exceptions pass through to the caller.
bool ZWFieldBinding::Post()
{
    try {
        link_.UpdateRecord();
        return true;
    } catch (const db::Error&) {
        return false;
    } catch (const ui::ConvertError&) {
        return false;
    }
}

// ---- the edit with a holder

ZWHolderEdit::ZWHolderEdit(QWidget* parent) : TZWEdit(parent), holder_(new QWidget(this))
{
    holder_->resize(21, 17);
    resize(width(), 21);
}

void ZWHolderEdit::SetDirectInput(bool on)
{
    directInput_ = on;
    updateTextReadOnly();
}

void ZWHolderEdit::SetReadOnlyFlag(bool on)
{
    readOnly_ = on;
    updateTextReadOnly();
}

// setText does not emit textEdited, so the signal is raised by hand to let listeners treat the
// value as the user's own edit. Equal text returns first and so counts as no change.
void ZWHolderEdit::ApplyValue(const QVariant& value)
{
    const QString text = value.toString();
    if (this->text() == text)
        return;
    setText(text);
    emit textEdited(text);
}

// A width of 0 or 1 hides the holder, and holderWidth() then reports 0, so no room is reserved for
// it.
void ZWHolderEdit::setHolderWidth(int width)
{
    holderWidth_ = width;
    holder_->setVisible(width > 1);
    placeHolder();
}

int ZWHolderEdit::holderWidth() const { return holderWidth_ > 1 ? holderWidth_ : 0; }

// The holder at the right end inside the frame; typed text never runs under it.
void ZWHolderEdit::placeHolder()
{
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int width = holderWidth();
    // With an edit 100 wide, a frame of 2 and a holder of 21, the holder starts at 77 and ends at
    // 98, just inside the frame, and the text keeps a right margin of 23.
    holder_->setGeometry(this->width() - width - frame, frame, width, height() - 2 * frame);
    setTextMargins(0, 0, width + 2, 0);
    // Direct children are stretched over the whole holder, so a button put there needs no layout
    // of its own.
    for (QWidget* child : holder_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setGeometry(0, 0, holder_->width(), holder_->height());
}

void ZWHolderEdit::resizeEvent(QResizeEvent* event)
{
    TZWEdit::resizeEvent(event);
    placeHolder();
}

void ZWHolderEdit::focusInEvent(QFocusEvent* event)
{
    TZWEdit::focusInEvent(event);
    // QLineEdit may select all its text when focus arrives by Tab, so the selection can only be
    // removed after the base class has run.
    if (!directInput_)
        deselect();
}

// ---- the edit with a button

TZWCustomComboEdit::TZWCustomComboEdit(QWidget* parent) : ZWHolderEdit(parent), button_(new QToolButton(holder()))
{
    button_->setCursor(Qt::PointingHandCursor);
    // A click must not take the focus from the edit, or its focus-out handling would run on each
    // press of the button.
    button_->setFocusPolicy(Qt::NoFocus);
    ui::connectGuarded(button_, &QToolButton::clicked, this, &TZWCustomComboEdit::DoButtonClick);
    // The button did not exist when the base class was built, so the holder is laid out again to
    // size it.
    placeHolder();
}

void TZWCustomComboEdit::DoButtonClick()
{
    if (OnButtonClick)
        OnButtonClick();
}

bool TZWCustomComboEdit::ButtonEnabled() const { return button_->isEnabled(); }

void TZWCustomComboEdit::SetButtonEnabled(bool on)
{
    button_->setEnabled(on);
    if (!ButtonVisible) {
        setButtonWidthNow(savedWidth_);
        return;
    }
    setButtonWidthNow(on ? savedWidth_ : 0);
}

int TZWCustomComboEdit::ButtonWidth() const { return holderWidth(); }

void TZWCustomComboEdit::SetButtonWidth(int width)
{
    // A width as large as the edit's content area, or the one already shown, is ignored and the
    // present width stays.
    if (width == ButtonWidth() || width >= contentsRect().width())
        return;
    setButtonWidthNow(width);
}

void TZWCustomComboEdit::setButtonWidthNow(int width) { setHolderWidth(width); }

QString TZWCustomComboEdit::ButtonCaption() const { return button_->text(); }
void TZWCustomComboEdit::SetButtonCaption(const QString& caption) { button_->setText(caption); }
QString TZWCustomComboEdit::ButtonHint() const { return button_->toolTip(); }
void TZWCustomComboEdit::SetButtonHint(const QString& hint) { button_->setToolTip(hint); }

QIcon DateGlyph()
{
    QPixmap leaf(13, 13);
    leaf.fill(Qt::transparent);
    QPainter painter(&leaf);
    painter.fillRect(1, 1, 11, 3, QColor(0xC0, 0x20, 0x20)); // the month band
    painter.setPen(Qt::black);
    painter.drawRect(1, 1, 10, 10);
    // The marks start at x 3, 6 and 9 and y 5, 7 and 9, each 2 by 1 pixels, so they stay inside
    // the border at 11.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            painter.fillRect(3 + 3 * column, 5 + 2 * row, 2, 1, Qt::black); // the days
    return QIcon(leaf);
}

void TZWCustomComboEdit::SetGlyphKind(TGlyphKind kind)
{
    glyphKind_ = kind;
    button_->setArrowType(kind == gkDropDown ? Qt::DownArrow : Qt::NoArrow);
    if (kind == gkEllipsis)
        button_->setText(QStringLiteral("..."));
    if (kind != gkCustom)
        button_->setIcon(QIcon());
    // The drop-down arrow is as wide as a scroll bar.
    if (kind == gkDropDown)
        setButtonWidthNow(style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
}

void TZWCustomComboEdit::SetGlyph(const QIcon& glyph)
{
    SetGlyphKind(gkCustom);
    button_->setIcon(glyph);
}

void TZWCustomComboEdit::keyPressEvent(QKeyEvent* event)
{
    // Arrow keys of the number block carry the keypad flag; they are the same keys here.
    const QKeySequence pressed(QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key())));
    // Without a visible width the button has no shortcut, and the key goes on to the edit like any
    // other.
    if (!ClickKey.isEmpty() && pressed == ClickKey && ButtonWidth() > 0) {
        DoButtonClick();
        event->accept();
        return;
    }
    ZWHolderEdit::keyPressEvent(event);
}

void TZWCustomComboEdit::changeEvent(QEvent* event)
{
    ZWHolderEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        button_->setEnabled(isEnabled());
}

// ---- combo box

// Editable, as combo boxes start; a form sets the drop-down-list style itself.
TZWComboBox::TZWComboBox(QWidget* parent) : ZWLookWidget<QComboBox>(parent)
{
    setEditable(true);
    // Takes the place of Qt's plain line edit, so text typed or pasted into the box passes the
    // same filter and byte limit as in the other edits.
    setLineEdit(new ZWLineEdit(this));
}

// Null when the box is not editable, because Qt then has no line edit; callers have to test for
// it.
ZWLineEdit* TZWComboBox::Edit() const { return qobject_cast<ZWLineEdit*>(lineEdit()); }

TEditTypes TZWComboBox::EditType() const { return editType_; }

void TZWComboBox::SetEditType(TEditTypes type)
{
    // Kept in the box as well as in its edit, so that the focus handlers can still tell a number
    // box when there is no edit.
    editType_ = type;
    if (ZWLineEdit* edit = Edit())
        edit->EditType = type;
}



void TZWComboBox::focusInEvent(QFocusEvent* event)
{
    if (ZWLineEdit* edit = Edit()) {
        if (editType_ == etFloat && edit->MaxLength() == 0)
            edit->SetMaxLength(16);
        if (editType_ == etDate)
            edit->SetMaxLength(10);
    }
    enterLook();
    applyImeOnEnter(this, ImeName, IsNumericEditType(editType_));
    QComboBox::focusInEvent(event);
}

void TZWComboBox::focusOutEvent(QFocusEvent* event)
{
    exitLook();
    if (!IsNumericEditType(editType_))
        RememberActiveIme();
    QComboBox::focusOutEvent(event);
}

// ---- bound combo box

TZWDBComboBox::TZWDBComboBox(QWidget* parent)
    : TZWComboBox(parent),
      ZWBoundProperties({[this] { return currentText(); }, [this](const QString& t) { showText(t); },
                         [this] { return Edit() ? Edit()->MaxLength() : 0; },
                         [this](int n) {
                             if (ZWLineEdit* edit = Edit())
                                 edit->SetMaxLength(n);
                         },
                         [](Qt::Alignment) {}, [](bool) {}})
{
    ui::connectGuarded(this, &QComboBox::activated, this, &TZWDBComboBox::chosen);
    if (ZWLineEdit* edit = Edit()) {
        // The edit asks BeginChange before altering its text and reports Changed afterwards, so a
        // refusal comes while the old text is still in place.
        edit->OnBeginChange = [this] { return binding_.BeginChange(); };
        ui::connectGuarded(edit, &QLineEdit::textEdited, this, [this] { binding_.Changed(); });
    }
}

void TZWDBComboBox::showText(const QString& text)
{
    // Keeps a value shown from the record from being announced as the user's choice. In a box that
    // is not editable, text missing from the list gives index -1, so no row is selected.
    const QSignalBlocker quiet(this);
    if (isEditable())
        setEditText(text);
    else
        setCurrentIndex(findText(text));
}

void TZWDBComboBox::chosen() { chooseRow(); }

void TZWDBComboBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        binding_.Reset();
        return;
    }
    TZWComboBox::keyPressEvent(event);
}

void TZWDBComboBox::focusInEvent(QFocusEvent* event)
{
    // The binding swaps in the edit text before Qt's own focus handling runs, so that any
    // selection made there covers the text to be edited.
    binding_.SetFocused(true);
    TZWComboBox::focusInEvent(event);
}

void TZWDBComboBox::focusOutEvent(QFocusEvent* event)
{
    // When leaveField returns false the box keeps its focus look, and Qt's focus-out handling is
    // skipped as well.
    if (leaveField(this))
        TZWComboBox::focusOutEvent(event);
}

// ---- masked edit

TZWMEdit::TZWMEdit(QWidget* parent) : ZWLineEdit(parent), ZWFocusLook(this) {}

void TZWMEdit::focusInEvent(QFocusEvent* event)
{
    enterLook();
    applyImeOnEnter(this, ImeName, false);
    ZWLineEdit::focusInEvent(event);
}

void TZWMEdit::focusOutEvent(QFocusEvent* event)
{
    exitLook();
    RememberActiveIme();
    ZWLineEdit::focusOutEvent(event);
}

// ---- memo

TZWDBMemo::TZWDBMemo(QWidget* parent)
    : ZWLookWidget<QPlainTextEdit>(parent),
      ZWBoundProperties({[this] { return toPlainText(); }, [this](const QString& t) { setPlainText(t); }, [] { return 0; },
                [](int) {}, [](Qt::Alignment) {}, [this](bool editing) { setReadOnly(!editing); }})
{
    // Starts locked; the binding's editing notice lifts this through the last function handed to
    // it above.
    setReadOnly(true);
}



void TZWDBMemo::keyPressEvent(QKeyEvent* event)
{
    // Arrow and paging keys carry no text, so moving about in the memo never asks to start a
    // change.
    const bool typing = !event->text().isEmpty() || isEditingKey(event) || event->matches(QKeySequence::Paste);
    if (event->key() == Qt::Key_Escape) {
        binding_.Reset();
        return;
    }
    if (typing && !binding_.BeginChange()) {
        event->accept();
        return;
    }
    // A key with text need not alter anything, Backspace at the very start for example, so the
    // whole text is compared and only a real difference is reported.
    const QString before = toPlainText();
    QPlainTextEdit::keyPressEvent(event);
    if (toPlainText() != before)
        binding_.Changed();
}

// QPlainTextEdit sends both pastes and drops through here, so they need the same consent as
// typing.
void TZWDBMemo::insertFromMimeData(const QMimeData* source)
{
    if (!binding_.BeginChange())
        return;
    QPlainTextEdit::insertFromMimeData(source);
    binding_.Changed();
}

void TZWDBMemo::focusInEvent(QFocusEvent* event)
{
    binding_.SetFocused(true);
    enterLook();
    applyImeOnEnter(this, ImeName, false);
    QPlainTextEdit::focusInEvent(event);
}

void TZWDBMemo::focusOutEvent(QFocusEvent* event)
{
    if (!leaveField(this))
        return;
    exitLook();
    RememberActiveIme();
    QPlainTextEdit::focusOutEvent(event);
}

// ---- lookups

class ZWLookupList::Link final : public db::DataLink {
public:
    explicit Link(ZWLookupList& list) : list_(list) {}

protected:
    void activeChanged() override { list_.refill(); }
    void dataSetChanged() override { list_.refill(); }
    // The list holds all rows of its source, so it does not depend on which record is current.
    void dataSetScrolled() override {}
    void recordChanged(db::Field*) override {}
    void layoutChanged() override { list_.refill(); }

private:
    // The list owns this link and so outlives it.
    ZWLookupList& list_;
};

ZWLookupList::ZWLookupList(std::function<void()> changed)
    : link_(std::make_unique<Link>(*this)), changed_(std::move(changed))
{
}

// Defined here, where Link is a complete type, because the unique_ptr needs that to delete it.
ZWLookupList::~ZWLookupList() = default;

db::DataSource* ZWLookupList::ListSource() const { return link_->DataSource(); }

void ZWLookupList::SetListSource(db::DataSource* source)
{
    link_->SetDataSource(source);
    refill();
}

void ZWLookupList::SetKeyField(const QString& name)
{
    keyField_ = name;
    refill();
}

void ZWLookupList::SetListField(const QString& name)
{
    listField_ = name;
    refill();
}

// Rebuilds two parallel lists in which the same index means the same record. An inactive source or
// a missing field leaves both empty. changed_ runs last in either case, so the control reads
// finished lists and also empties itself when there are no rows.
void ZWLookupList::refill()
{
    keys_.clear();
    texts_.clear();
    const db::DataSet* set = link_->Active() ? link_->DataSet() : nullptr;
    const db::Field* key = set ? set->FindField(keyField_) : nullptr;
    const db::Field* text = set ? set->FindField(listField_) : nullptr;
    if (key && text)
        for (int row = 0; row < set->RecordCount(); ++row) {
            // Has to stand before the reads: key and text are the same field objects on each pass
            // and take their row from this context.
            const db::DataSet::RowContext context(*set, row);
            keys_ << key->AsString();
            texts_ << text->AsString();
        }
    if (changed_)
        changed_();
}

namespace {

// A lookup binding carries the key rather than the text on screen. Limit, alignment and editing
// state have no use here, so those functions do nothing.
ZWFieldBinding::Host keyHost(std::function<QString()> key, std::function<void(const QString&)> show)
{
    return {std::move(key), std::move(show), [] { return 0; }, [](int) {}, [](Qt::Alignment) {}, [](bool) {}};
}

} // namespace

TZWDBLookupComboBox::TZWDBLookupComboBox(QWidget* parent)
    : ZWLookWidget<QComboBox>(parent),
      ZWBoundProperties(keyHost([this] { return currentData().toString(); },
                                [this](const QString& key) { showKey(key); })),
      Lookup([this] { fill(); })
{
    // Qt emits activated only for a choice made by the user, so filling and showing need no flag
    // of their own here, unlike in the list box.
    ui::connectGuarded(this, &QComboBox::activated, this, [this] { chooseRow(); });
}

void TZWDBLookupComboBox::fill()
{
    const QSignalBlocker quiet(this);
    clear();
    for (int i = 0; i < Lookup.Keys().size(); ++i)
        addItem(Lookup.Texts()[i], Lookup.Keys()[i]);
    // Comes last because the field's key can only be found once the new rows are in.
    binding_.Reset();
}

void TZWDBLookupComboBox::showKey(const QString& key)
{
    const QSignalBlocker quiet(this);
    // A key with no row gives -1, which leaves nothing selected.
    setCurrentIndex(findData(key));
}

void TZWDBLookupComboBox::focusInEvent(QFocusEvent* event)
{
    binding_.SetFocused(true);
    enterLook();
    applyImeOnEnter(this, ImeName, false);
    QComboBox::focusInEvent(event);
}

void TZWDBLookupComboBox::focusOutEvent(QFocusEvent* event)
{
    if (!leaveField(this))
        return;
    exitLook();
    RememberActiveIme();
    QComboBox::focusOutEvent(event);
}

TZWDBLookupListBox::TZWDBLookupListBox(QWidget* parent)
    : ZWLookWidget<QListWidget>(parent),
      ZWBoundProperties(keyHost(
          [this] { return currentItem() ? currentItem()->data(Qt::UserRole).toString() : QString(); },
          [this](const QString& key) { showKey(key); })),
      Lookup([this] { fill(); })
{
    // currentRowChanged also fires when code moves the row, so showing_ separates that from the
    // user's choice. Without it, displaying a record would write its key back as a change.
    ui::connectGuarded(this, &QListWidget::currentRowChanged, this, [this] {
        if (!showing_)
            chooseRow();
    });
}

void TZWDBLookupListBox::fill()
{
    // Clearing and adding items can move the current row, so the flag covers the whole refill. It
    // is lowered before Reset because showKey raises and lowers it by itself.
    showing_ = true;
    clear();
    for (int i = 0; i < Lookup.Keys().size(); ++i) {
        auto* item = new QListWidgetItem(Lookup.Texts()[i], this);
        item->setData(Qt::UserRole, Lookup.Keys()[i]);
    }
    showing_ = false;
    binding_.Reset();
}

void TZWDBLookupListBox::showKey(const QString& key)
{
    showing_ = true;
    // An unknown key gives row -1 and so no selection; of several equal keys, the first is chosen.
    setCurrentRow(int(Lookup.Keys().indexOf(key)));
    showing_ = false;
}

void TZWDBLookupListBox::focusInEvent(QFocusEvent* event)
{
    binding_.SetFocused(true);
    enterLook();
    QListWidget::focusInEvent(event);
}

void TZWDBLookupListBox::focusOutEvent(QFocusEvent* event)
{
    if (!leaveField(this))
        return;
    exitLook();
    RememberActiveIme();
    QListWidget::focusOutEvent(event);
}

// ---- list box

TZWListBox::TZWListBox(QWidget* parent) : ZWLookWidget<QListWidget>(parent) {}



void TZWListBox::focusInEvent(QFocusEvent* event)
{
    enterLook();
    QListWidget::focusInEvent(event);
}

void TZWListBox::focusOutEvent(QFocusEvent* event)
{
    exitLook();
    RememberActiveIme();
    QListWidget::focusOutEvent(event);
}

// ---- input-method names of a form

void SetControlsImeName(QWidget* form, const QString& name)
{
    static const ZWControlKind named[] = {
        ZWControlKind::DataGrid, ZWControlKind::Edit,      ZWControlKind::ListBox,  ZWControlKind::ComboBox,
        ZWControlKind::DBComboEdit, ZWControlKind::ComboEdit, ZWControlKind::DBEdit, ZWControlKind::DBComboBox,
        ZWControlKind::DBMemo, ZWControlKind::DBLookupListBox, ZWControlKind::DBLookupComboBox,
    };
    // The search goes through all levels, so controls inside panels and tabs are reached too, but
    // not the form itself.
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        const auto* control = dynamic_cast<const ZWLookControl*>(widget);
        // The caption-label edits are edits too, but keep their name.
        if (!control || std::find(std::begin(named), std::end(named), control->LookKind()) == std::end(named))
            continue;
        // Only the name is stored; no widget's input-method attribute changes here.
        if (auto* ime = dynamic_cast<ZWImeNamed*>(widget))
            ime->ImeName = name;
    }
}
