// TEditArchivesForm: the card on which one archive of the archive window's list is added,
// edited or viewed. Beyond the record card it shows the archive-type path in its header, gives
// a new archive a type (asking for one when the window stands on the whole archive), scopes the
// archive number's duplicate check and numbering to the type by the numbering setting, changes
// the type of the row being edited, and copies an archive.
#pragma once

#include <QString>
#include <array>

#include "framework/data/ZWFun.h"
#include "records/cards/RecordCardForm.h"

class QLabel;
class QPushButton;
class TSelectArchivesTypeForm;

// The conditions that keep the archive number within a type's scope: CheckWhere follows the
// duplicate check's condition, NumberWhere is the counter's condition.
struct ArchiveNumberScope {
    QString CheckWhere;
    QString NumberWhere;
};

// Settings 0 (one numbering), 1 (per first-level type) and 2 (per type) have a scope; the
// type id must be given for 1 and 2.
bool NumberSettingHasScope(int setting);
ArchiveNumberScope NumberScopeOf(int setting, const QString& archiveTypeId);
// Writes the type's scope into the number check (the first check rule), the text columns'
// questions (the rules between it and the record id's, which keeps its own) and, with automatic
// numbering, the number's counter (the last insert rule). Nothing changes under setting 3 or
// without check rules; false, with nothing changed, when the scope needs a type and has none.
bool ApplyNumberScope(const TCheckDataArray& checks, const TInsertDataArray& inserts, bool autoNumber, int setting,
                      const QString& archiveTypeId);

class TEditArchivesForm : public records::RecordCardForm {
    Q_OBJECT
public:
    explicit TEditArchivesForm(QWidget* owner = nullptr);
    // A card of another kind over the archive's columns (the staging store's).
    TEditArchivesForm(const records::CardKind& kind, QWidget* owner);

    TInsertDataArray InsertRules; // the opener's insert rules, shared, not a copy
    QString ArchiveTypeId;        // the node of the window's tree; the root for the whole archive
    QString ArchiveTypeName;
    bool AutoNumber = false;
    TSelectArchivesTypeForm* TypePicker = nullptr; // the window's; the card makes one if none

    QLabel* Label24;
    QPushButton* Button_Type;
    QPushButton* Button_Copy;

    void FormCreate() override;
    void Button_addClick() override;
    void button_editClick() override;
    void Button_TypeClick();
    void Button_CopyClick();
    void button1_firstClick() override;
    void button1_priorClick() override;
    void button1_nextClick() override;
    void button1_lastClick() override;
    void DSStateChange();

protected:
    void FormLaidOut() override;
    // False after "错误的档案类别": the calling handler stops there.
    bool applyScope(const QString& archiveTypeId);
    void showHeader();

private:
    bool pickType();
    void armNumberCheck();
    void checkNumberInNewScope();
    void writeType();
    QString rowType() const;
    void focusNumber();
    TCheckData* numberCheck() const;

    // The number check as the edit began, to tell whether a type change left its scope.
    QString editScope_;
    std::array<QString, CheckItemCount> editValues_;
};
