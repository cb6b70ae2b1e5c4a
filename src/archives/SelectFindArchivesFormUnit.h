// TSelectFindArchivesForm, "档案快速查找窗口": finds archives whose one column, picked by its
// caption, equals a typed value, within the archive window's type subtree, by replacing the
// statement of the window's list. The window's own find, type and sort stay as they were.
#pragma once

#include <optional>

#include "platform/ui/SetUpDialog.h"

class QKeyEvent;
class QPushButton;
class TZWComboEdit;
class TZWEdit;
class TZWQuery;

class TSelectFindArchivesForm : public ui::SetUpDialog {
    Q_OBJECT
public:
    explicit TSelectFindArchivesForm(QWidget* owner = nullptr);

    TZWEdit* YearEdit;          // the value
    TZWComboEdit* ZWComboEdit1; // the column's caption, picked
    QPushButton* Button_ok;
    QPushButton* Button_Find;
    QPushButton* Button_Close;

    TZWQuery* ListQuery = nullptr; // the archive window's list, set by the caller
    QString TypeCondition;         // the window's type subtree; may be empty
    QString FindCondition;
    QString FindCaption;           // what the caller shows above its grid after OK

    void FormCreate();
    void FormShow() override;
    void PickFindField();
    void ZWComboEdit1ButtonClick();
    void YearEditKeyDown(QKeyEvent* event);
    void Button_okClick();
    void Button_FindClick();
    void Button_CloseClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The column named by the caption, or empty when no definition row (or no known archive
    // column) has it.
    QString columnOfCaption(const QString& caption) const;
};

// The archive window's quick find: shows the dialog over the window's list and type subtree;
// the search caption when the user searched (the list then shows the result), nothing when
// the dialog was closed.
std::optional<QString> QuickFindArchives(TZWQuery& listQuery, const QString& typeCondition, QWidget* owner = nullptr);
