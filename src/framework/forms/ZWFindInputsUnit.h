// What the two find windows share: the row of inputs (field, relation and the value editors
// that a field's find kind chooses), the value box's button (date picker or the caller's
// pop-up), the condition the inputs make, and the properties the find components hand to
// their window at each run.
#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "framework/data/OpenDirDialogUnit.h"
#include "framework/data/ZWFun.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/ZWFindConditionUnit.h"
#include "platform/ui/SetUpDialog.h"

class QComboBox;
class QLabel;
class QPushButton;
class TZWComboBox;
class TZWComboEdit;
class TZWEdit;

// The caller's pop-up: Value and ID in and out, FieldName names the field.
using TPopupWindowEvent = std::function<void(QString& Value, QString& ID, QString& FieldName)>;
// Fills the value list of a field of kind "S" (Value is the field's name).
using TNoSElectSQLEvent = std::function<void(QString& Value, QComboBox* ComboBox)>;

struct TFindConnectTypeName {
    QString Operator;
    QString Caption;
};
using TFindConnectNamearray = std::vector<TFindConnectTypeName>;

// "Like" 相似, "=" 等于, "<>" 不等于, "<=" 小于等于, ">=" 大于等于.
TFindConnectNamearray DefaultFindConnectNames();

class ZWFindInputs : public ui::SetUpDialog {
    Q_OBJECT
public:
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3; // "查找值", or "查找年份" beside the month
    QLabel* Label4; // "查找月份"
    QComboBox* ComboBox1; // fields
    QComboBox* ComboBox2; // relations
    TZWEdit* TextEdit;
    TZWEdit* YearEdit;
    TZWEdit* MonthEdit;
    TZWComboEdit* DateEdit;
    TZWComboBox* ComboBox3;
    QPushButton* SureButton;
    QPushButton* AllDataButton;
    QPushButton* CloseButton;

    TPopupWindowEvent PopupWindow;
    TNoSElectSQLEvent SelectSQL;
    TSqlType Dialect = urStandard;
    QColor PickerColor;
    bool AllData = false;

    void SetFieldsData(const TFieldsDataArray& fields);
    void SetConnectNames(const TFindConnectNamearray& names);
    // Empties the boxes and editors; the boxes are filled again at the next show.
    void ClearInputs();

    void FieldChange();
    void ValueButtonClick();

    // The entry the field box's text names, or null.
    const TFieldsData* ChosenEntry() const;
    // The operator of the relation the relation box shows.
    QString ChosenOperator() const;
    // The condition of the inputs; a refusal is shown and the focus put on the input at fault.
    std::optional<TFindCondition> TakeCondition();

protected:
    ZWFindInputs(const QSize& client, bool simple);
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    virtual void SureButtonClick() = 0;
    // The controls Enter moves on from, in order (the left and right arrows too when sideways).
    void setFocusChain(const std::vector<QWidget*>& controls, const std::vector<QWidget*>& sideways);
    void moveFocus(QWidget* from, int step);

private:
    void showEditor(TFindEditor editor);
    void removeLike();
    void fixRelation(bool enabled);
    void setDateLook(bool readOnly, const QColor& colour);
    bool isPopupKind(const QString& kind) const;
    void fillFieldBoxes();

    bool simple_;
    bool refill_ = true;
    TFieldsDataArray fields_;
    TFindConnectNamearray connectNames_;
    QString kind_;
    QString popupFieldName_;
    QString popupValue_;
    QString popupId_;
    std::vector<QWidget*> chain_;
    std::vector<QWidget*> sideways_;
};

// The properties both find components publish, handed to the window at each run.
class ZWFindDialogProperties {
public:
    TPopupWindowEvent PopupWindow;
    TNoSElectSQLEvent SelectSQL;
    TSqlType SqlType = urStandard;
    QColor ColorOnFocus = FocusColor;
    QColor ColorNotOnFocus = EditColor;
    QColor Color = EditColor;
    TLanguage Language = TLanguage::GB;
    QString Caption;
    QString ImeName;
    int FieldIndex = -1;
    int ConnectionIndex = -1;
    QString AllDataSql;

protected:
    // Applies the properties and runs the window; true when it closed with OK.
    bool run(ZWFindInputs& window, bool preselectOnlyWhenEmpty, bool setFont);
};
