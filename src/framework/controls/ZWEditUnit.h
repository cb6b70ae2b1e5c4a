// The edit controls of every data-entry window: focus colours, key filters by edit type,
// maximum lengths in GBK bytes, the remembered input method, the edit with a button, and
// their data-bound variants, which show one field and write it back when the focus leaves.
#pragma once

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>
#include <functional>

#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Tag.h"

enum TEditTypes { etString, etInteger, etFloat, etDate, etTime, etPhone };
enum TGlyphKind { gkCustom, gkDefault, gkDropDown, gkEllipsis };

// The glyph of a date edit's button: a small calendar leaf, so that the button says it picks a date.
QIcon DateGlyph();

// Set true by the handler to keep the focus where it is.
using TSelectEvent = std::function<void(bool& value)>;

// The character a refused key becomes; it is never inserted.
inline constexpr QChar RejectedKey = QChar(15);

// The key filter of the numeric edit types: the key as accepted (a "," or "." becomes the
// decimal separator), or RejectedKey. The text is what stays of the control's text beside the
// key (its selection removed, since the key replaces it), so the key is judged by the text as
// it will stand. The time type is filtered only in the caption-label family (filterTime). An
// integer field that gets a minus sign and has no limit gets the limit 11.
QChar FilterEditKey(TEditTypes type, QChar key, const QString& text, bool filterTime, int& maxLength);
bool IsNumericEditType(TEditTypes type);

// Input methods: Linux offers no per-control choice, so the installed list holds only the
// system's current input method (the platform input context), which is also the active one.
QStringList InstalledImeNames();
QString ActiveImeName();
// After leaving a text field: the active input method, when installed, becomes CurrentImeName.
void RememberActiveIme();

// The input-method name a control asks for when entered (a name only, see InstalledImeNames).
class ZWImeNamed {
public:
    virtual ~ZWImeNamed() = default;
    QString ImeName;
};

// The highlight colour shown while a control has the focus, and the colour it returns to.
class ZWFocusLook {
public:
    explicit ZWFocusLook(QWidget* self);
    QColor ColorOnFocus{0, 255, 255};
    bool FocusColorChange = true;
    QColor NormalColor;
    // The control's own background colour.
    QColor Color() const;
    void SetColor(const QColor& colour);

protected:
    void enterLook();
    void exitLook();

private:
    QWidget* self_;
    bool focusLookOn_ = false;
};

// A widget with the focus colours, offering them (and its Tag) to the data source.
template <typename Widget>
class ZWLookWidget : public Widget, public ZWFocusLook, public ZWLookControl {
public:
    explicit ZWLookWidget(QWidget* parent) : Widget(parent), ZWFocusLook(this) {}
    int LookTag() const override { return ui::tag(this); }
    void SetLookColors(const QColor& normal, const QColor& focus) override
    {
        SetColor(normal);
        NormalColor = normal;
        ColorOnFocus = focus;
    }
    void SetLookColor(const QColor& colour) override { SetColor(colour); }
};

// A line edit whose typing, pasting and drops go through its edit type's filter and its limit
// in GBK bytes (refused at a character boundary), and only while the control may change.
class ZWLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit ZWLineEdit(QWidget* parent = nullptr);

    TEditTypes EditType = etString;
    // GBK bytes; 0 is no limit.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int bytes) { maxLength_ = bytes; }
    // Sees every typed character after the filter (a refused one as RejectedKey).
    std::function<void(QChar& key)> OnKeyPress;
    // Asked before the text changes (the combo box a bound edit part belongs to).
    std::function<bool()> OnBeginChange;
    // Pastes the clipboard's text character by character through the filter.
    void Paste();
    // Whether selecting the text and typing into it are allowed at all.
    virtual bool directInput() const { return true; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Whether the text may change now; a bound edit first asks its data set to edit.
    virtual bool beginChange() { return !isReadOnly() && (!OnBeginChange || OnBeginChange()); }
    // A bound edit locks its text outside editing.
    void setTextLocked(bool locked);
    bool textLocked() const { return textLocked_; }
    // The text's read-only state follows this.
    virtual bool textReadOnly() const { return textLocked_; }
    void updateTextReadOnly() { setTextReadOnly(textReadOnly()); }
    // Qt switches the input method back on with the text's read-only state; a numeric
    // field keeps it off.
    void setTextReadOnly(bool readOnly);
    // The caption-label family also filters the time type.
    virtual bool filtersTime() const { return false; }
    // Filters and inserts, in place of the selection; false when the limit stopped it.
    bool insertText(const QString& text);

private:
    // The text as it stays when a key is inserted now: the selection goes.
    QString keptText() const;
    bool insertChecked(QChar key);
    QChar filtered(QChar key);
    int maxLength_ = 0;
    bool textLocked_ = false;
};

// The plain edit: focus colours and the input method by edit type.
class TZWEdit : public ZWLookWidget<ZWLineEdit>, public ZWImeNamed {
    Q_OBJECT
public:
    explicit TZWEdit(QWidget* parent = nullptr);

    TSelectEvent OnSelect;

    ZWControlKind LookKind() const override { return ZWControlKind::Edit; }
    void SetLookReadOnly(bool readOnly) override { setTextReadOnly(readOnly); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // The caption-label family leaves the input method alone.
    virtual bool handlesIme() const { return true; }
    void enterEdit();
    void exitEdit();
};

// The tie of a text control to one field: shows the field (its edit text while focused and
// modifiable, its display text otherwise), asks the data set to edit before the text
// changes, writes the text back when the record is updated, restores it on Escape.
class ZWFieldBinding {
public:
    // What the bound control does for the binding.
    struct Host {
        std::function<QString()> text;
        std::function<void(const QString&)> show;
        std::function<int()> maxLength;
        std::function<void(int)> setMaxLength;
        std::function<void(Qt::Alignment)> setAlignment;
        std::function<void(bool editing)> editingChanged;
    };
    explicit ZWFieldBinding(Host host);

    db::DataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(db::DataSource* source);
    QString DataField() const { return link_.FieldName(); }
    // Clears a limit that came from the old field first.
    void SetDataField(const QString& name);
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool readOnly) { link_.SetReadOnly(readOnly); }
    db::Field* Field() const { return link_.Field(); }
    const db::DataSet* DataSet() const { return link_.DataSet(); }
    bool Editing() const { return link_.Editing(); }

    bool BeginChange() { return link_.Edit(); }
    // A value the user chose before the edit began: editing shows the field again first.
    bool BeginChangeKeeping()
    {
        const QString chosen = host_.text();
        if (!link_.Edit())
            return false;
        if (host_.text() != chosen)
            host_.show(chosen);
        return true;
    }
    void Changed() { link_.Modified(); }
    void Reset() { link_.Reset(); }
    // Writes a changed text into the record; false when the field refused it.
    bool Post();
    void SetFocused(bool focused);

private:
    void showFieldValue();
    void clearFieldMaxLength();

    Host host_;
    db::FieldDataLink link_;
    bool focused_ = false;
};

// The data source and field of a bound control, over its binding.
class ZWBoundProperties : public ZWFieldControl {
public:
    db::DataSource* DataSource() const { return binding_.DataSource(); }
    void SetDataSource(db::DataSource* source) { binding_.SetDataSource(source); }
    QString DataField() const { return binding_.DataField(); }
    void SetDataField(const QString& name) { binding_.SetDataField(name); }
    // The data link's read-only setting: the data set is never put into edit mode.
    bool ReadOnly() const { return binding_.ReadOnly(); }
    void SetReadOnly(bool readOnly) { binding_.SetReadOnly(readOnly); }
    db::Field* Field() const { return binding_.Field(); }
    const db::DataSet* BoundDataSet() const override { return binding_.DataSet(); }
    QString BoundFieldName() const override { return binding_.DataField(); }

protected:
    explicit ZWBoundProperties(ZWFieldBinding::Host host) : binding_(std::move(host)) {}
    // Leaving the control writes its text; a refused text keeps the focus there (no message)
    // and the exit handling waits: false then.
    bool leaveField(QWidget* self)
    {
        if (!binding_.Post()) {
            self->setFocus();
            return false;
        }
        binding_.SetFocused(false);
        return true;
    }
    // A row chosen by the user: a change only when the data set can be edited.
    void chooseRow()
    {
        if (!binding_.BeginChangeKeeping()) {
            binding_.Reset();
            return;
        }
        binding_.Changed();
    }
    ZWFieldBinding binding_;
};

// A line edit of the family given, bound to a field.
template <typename Base>
class ZWDBLineEdit : public Base, public ZWBoundProperties {
public:
    explicit ZWDBLineEdit(QWidget* parent = nullptr)
        : Base(parent),
          ZWBoundProperties({[this] { return this->text(); }, [this](const QString& t) { this->setText(t); },
                    [this] { return this->MaxLength(); }, [this](int n) { this->SetMaxLength(n); },
                    [this](Qt::Alignment a) { this->setAlignment(a); },
                    [this](bool editing) { this->followEditing(editing); }})
    {
        ui::connectGuarded(this, &QLineEdit::textEdited, this, [this] { binding_.Changed(); });
        followEditing(false);
    }

    void SetLookReadOnly(bool readOnly) override { SetReadOnly(readOnly); }

protected:
    bool beginChange() override { return binding_.BeginChange() && Base::beginChange(); }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            binding_.Reset();
            if (this->directInput())
                this->selectAll();
            return;
        }
        Base::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        binding_.SetFocused(true);
        Base::focusInEvent(event);
    }
    // A refused text is also selected.
    void focusOutEvent(QFocusEvent* event) override
    {
        if (!leaveField(this)) {
            if (this->directInput())
                this->selectAll();
            return;
        }
        Base::focusOutEvent(event);
    }
    void followEditing(bool editing) { this->setTextLocked(!editing); }
};

// Data-bound plain edit.
class TZWDBEdit : public ZWDBLineEdit<TZWEdit> {
    Q_OBJECT
public:
    explicit TZWDBEdit(QWidget* parent = nullptr) : ZWDBLineEdit<TZWEdit>(parent) {}
    ZWControlKind LookKind() const override { return ZWControlKind::DBEdit; }
};

// The edit with a holder at its right end (a button here, a caption in the caption-label
// family): DirectInput and ReadOnly decide whether text can be typed, pasted or cut.
class ZWHolderEdit : public TZWEdit {
    Q_OBJECT
public:
    explicit ZWHolderEdit(QWidget* parent = nullptr);

    bool DirectInput() const { return directInput_; }
    void SetDirectInput(bool on);
    virtual bool IsReadOnly() const { return readOnly_; }
    void SetReadOnlyFlag(bool on);
    QKeySequence ClickKey{Qt::ALT | Qt::Key_Down};

    bool CanAcceptPicked() const { return true; }
    // Sets the text to the value's text when it differs, as a change by the user.
    void ApplyValue(const QVariant& value);
    void ShowPicked() {}

    bool directInput() const override { return directInput_; }

protected:
    QWidget* holder() const { return holder_; }
    void placeHolder();
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool textReadOnly() const override { return !directInput_ || IsReadOnly() || textLocked(); }
    // The holder's contents sit at the right end; its width is set by the family.
    void setHolderWidth(int width);
    int holderWidth() const;

private:
    QWidget* holder_;
    int holderWidth_ = 21;
    bool directInput_ = true;
    bool readOnly_ = false;
};

class TZWCustomComboEdit : public ZWHolderEdit {
    Q_OBJECT
public:
    explicit TZWCustomComboEdit(QWidget* parent = nullptr);

    std::function<void()> OnButtonClick;
    bool ButtonVisible = true;
    bool ButtonEnabled() const;
    void SetButtonEnabled(bool on);
    int ButtonWidth() const;
    // Ignored when not smaller than the client width.
    void SetButtonWidth(int width);
    QString ButtonCaption() const;
    void SetButtonCaption(const QString& caption);
    QString ButtonHint() const;
    void SetButtonHint(const QString& hint);
    TGlyphKind GlyphKind() const { return glyphKind_; }
    void SetGlyphKind(TGlyphKind kind);
    QIcon Glyph() const { return button_->icon(); }
    // The form's own glyph; the kind becomes gkCustom.
    void SetGlyph(const QIcon& glyph);
    QToolButton* Button() const { return button_; }
    void DoButtonClick();

    ZWControlKind LookKind() const override { return ZWControlKind::ComboEdit; }
    void SetLookReadOnly(bool readOnly) override { SetReadOnlyFlag(readOnly); }
    void SetLookButtonEnabled(bool on) override { SetButtonEnabled(on); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setButtonWidthNow(int width);
    QToolButton* button_;
    TGlyphKind glyphKind_ = gkCustom;
    int savedWidth_ = 21;
};

class TZWComboEdit : public TZWCustomComboEdit {
    Q_OBJECT
public:
    explicit TZWComboEdit(QWidget* parent = nullptr) : TZWCustomComboEdit(parent) {}
};

class TZWDBComboEdit : public ZWDBLineEdit<TZWCustomComboEdit> {
    Q_OBJECT
public:
    explicit TZWDBComboEdit(QWidget* parent = nullptr) : ZWDBLineEdit<TZWCustomComboEdit>(parent) {}
    ZWControlKind LookKind() const override { return ZWControlKind::DBComboEdit; }
    bool IsReadOnly() const override { return ReadOnly(); }
    void SetLookReadOnly(bool readOnly) override { SetReadOnly(readOnly); }
};

// The combo box with the key filter in its edit part.
class TZWComboBox : public ZWLookWidget<QComboBox>, public ZWImeNamed {
    Q_OBJECT
public:
    explicit TZWComboBox(QWidget* parent = nullptr);

    TEditTypes EditType() const;
    void SetEditType(TEditTypes type);
    // The edit part (null in drop-down-list style).
    ZWLineEdit* Edit() const;

    ZWControlKind LookKind() const override { return ZWControlKind::ComboBox; }
    void SetLookReadOnly(bool readOnly) override { setEnabled(!readOnly); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TEditTypes editType_ = etString;
};

// The data-bound combo box: the field's text in the edit part (or the item of that text);
// typing or choosing an item asks the data set to edit first.
class TZWDBComboBox : public TZWComboBox, public ZWBoundProperties {
    Q_OBJECT
public:
    explicit TZWDBComboBox(QWidget* parent = nullptr);
    ZWControlKind LookKind() const override { return ZWControlKind::DBComboBox; }
    void SetLookReadOnly(bool readOnly) override { SetReadOnly(readOnly); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showText(const QString& text);
    void chosen();
};

// The masked edit: no filter, focus colour always, the remembered input method.
class TZWMEdit : public ZWLineEdit, public ZWFocusLook, public ZWImeNamed {
    Q_OBJECT
public:
    explicit TZWMEdit(QWidget* parent = nullptr);
    TSelectEvent OnSelect;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// The data-bound memo: the remembered input method, the text written back on exit.
class TZWDBMemo : public ZWLookWidget<QPlainTextEdit>, public ZWBoundProperties, public ZWImeNamed {
    Q_OBJECT
public:
    explicit TZWDBMemo(QWidget* parent = nullptr);

    ZWControlKind LookKind() const override { return ZWControlKind::DBMemo; }
    void SetLookReadOnly(bool readOnly) override { SetReadOnly(readOnly); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
};

// The rows a lookup control picks from: per row of the list source, the key and the text
// shown; filled again whenever the list data set changes.
class ZWLookupList {
public:
    explicit ZWLookupList(std::function<void()> changed);
    ~ZWLookupList();
    db::DataSource* ListSource() const;
    void SetListSource(db::DataSource* source);
    QString KeyField() const { return keyField_; }
    void SetKeyField(const QString& name);
    QString ListField() const { return listField_; }
    void SetListField(const QString& name);
    // Parallel lists of the rows' keys and texts.
    const QStringList& Keys() const { return keys_; }
    const QStringList& Texts() const { return texts_; }

private:
    class Link;
    void refill();
    std::unique_ptr<Link> link_;
    std::function<void()> changed_;
    QString keyField_, listField_;
    QStringList keys_, texts_;
};

// The lookup combo box: shows the list text of the field's key, writes the chosen row's key.
class TZWDBLookupComboBox : public ZWLookWidget<QComboBox>, public ZWBoundProperties, public ZWImeNamed {
    Q_OBJECT
public:
    explicit TZWDBLookupComboBox(QWidget* parent = nullptr);
    ZWLookupList Lookup;

    ZWControlKind LookKind() const override { return ZWControlKind::DBLookupComboBox; }
    void SetLookReadOnly(bool readOnly) override { SetReadOnly(readOnly); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showKey(const QString& key);
    void fill();
};

// The lookup list box: the list's rows, the field's key as the current row.
class TZWDBLookupListBox : public ZWLookWidget<QListWidget>, public ZWBoundProperties, public ZWImeNamed {
    Q_OBJECT
public:
    explicit TZWDBLookupListBox(QWidget* parent = nullptr);
    ZWLookupList Lookup;

    ZWControlKind LookKind() const override { return ZWControlKind::DBLookupListBox; }
    void SetLookReadOnly(bool readOnly) override { SetReadOnly(readOnly); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showKey(const QString& key);
    void fill();
    bool showing_ = false;
};

// The list box: focus colours; the input method is left alone on entry.
class TZWListBox : public ZWLookWidget<QListWidget>, public ZWImeNamed {
    Q_OBJECT
public:
    explicit TZWListBox(QWidget* parent = nullptr);

    ZWControlKind LookKind() const override { return ZWControlKind::ListBox; }
    void SetLookReadOnly(bool readOnly) override { setEnabled(!readOnly); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// Gives the ZW controls of the form (edits, combo boxes, list boxes, button edits, memos and
// the data grid) the input-method name; the masked edit and the caption-label edits keep theirs.
void SetControlsImeName(QWidget* form, const QString& name);
