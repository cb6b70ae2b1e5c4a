// TSelectStudentsForm: the students of another class to copy. The class comes from the class
// picker, the students from the find; "确定" closes with OK on a non-empty list, and the
// students window copies all listed rows or the current one. The window writes nothing but
// the school year's default layout (when it has none) and the user's grid layout.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "framework/forms/ZWAppPopFormUnit.h"
#include "records/lists/RecordList.h"

class QLabel;
class TFindFormDialog;
class TSelectStudentsYearClassForm;

namespace db {
class DataSet;
}

class TSelectStudentsForm : public TZWAppPopForm {
    Q_OBJECT
public:
    explicit TSelectStudentsForm(QWidget* owner = nullptr);

    TSelectStudentsYearClassForm* ClassPicker = nullptr; // set by the opener, not owned
    QString SchoolYearId;  // whose layout the list shows: the opener's
    QString SourceClassId;
    TFindFormDialog* FindFormDialog;
    TZWQuery* QyFieldName;
    db::DataSet* QyYearClass;
    QLabel* Label1;

    // The class (nothing when the picker was cancelled) and the find; a test answers them.
    std::function<std::optional<QString>()> AskClass;
    std::function<records::FindChoice()> AskFind;

    void FormShow() override;
    void button_findClick() override;
    void button_OkClick() override;
    void DBGridDblClick() override { button_OkClick(); }
    void ChooseSourceAndFind();
    void OpenList();
    QStringList ListedIds() const;
    QString CurrentId() const;

    const records::ListStatement& Statement() const { return statement_; }

private:
    void setupLayout();

    records::ListStatement statement_;
};
