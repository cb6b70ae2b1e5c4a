// TSelectArchiveFieldForm, "字段选择窗口": the definition of one slot of the archive layout.
// The caller presets it from the slot's row; OK checks the layout rules and writes the row
// (or empties the slot) before the dialog closes, so the caller reads back what was saved.
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class TZWComboBox;
class TZWEdit;

class TSelectArchiveFieldForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectArchiveFieldForm(QWidget* owner = nullptr);

    TZWEdit* ZWEdit1;          // caption, at most 12 GBK bytes
    TZWComboBox* ZWComboBox1;  // column choice, typing allowed
    TZWComboBox* ZWComboBox2;  // "直接输入" / "选择输入"
    QCheckBox* CheckBox1;      // "是排序字段"
    QCheckBox* CheckBox2;      // "是否重复提示"
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    // Preset by the caller; after a save, what was saved.
    QString FieldName;
    QString DisplayName;
    QString FieldType;
    QString FindType;
    QString FieldWidth;
    QString DisplayWidth;
    QString SlotNo;
    int Iteration = 0;

    void FormShow();
    void ZWComboBox1Change();
    void Button_okClick();
    void Button_CloseClick() { reject(); }

    // The column's type, default kind and widths; false for a name that is no column.
    static bool GetFieldDefaults(const QString& fieldName, QString& fieldType, QString& kind, int& width,
                                 int& displayWidth);
    // The column a choice stands for; empty for any other text.
    static QString FieldNameOfChoice(const QString& choice);

    static inline const QString TypedMode = QStringLiteral("直接输入");
    static inline const QString PickedMode = QStringLiteral("选择输入");

protected:
    void showEvent(QShowEvent* event) override;

private:
    // True when the row was written (or the slot emptied) and the dialog may close.
    bool emptySlot();
    bool saveDefinition(const QString& caption);
    // The first refusal of the checks, with its focus; empty when the definition may be written.
    QString refusal(const QString& caption, const QString& column, QWidget*& focus);
    // False when the old definition could not be deleted (said to the user).
    bool writeDefinition(const QString& column, const QString& caption, bool rowExists);
    void warn(const QString& text, QWidget* focus);
    void setInputMode(const QString& mode, bool enabled);
};
