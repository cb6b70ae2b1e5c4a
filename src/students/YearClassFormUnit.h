// TYearClassForm: adds a child under the node chosen in the students window's tree, or renames
// that node. Its captions follow the level, its name check is limited to the siblings, and
// after a save the tree shows the change. A class takes no child (three levels only).
#pragma once

#include <QString>

#include "framework/data/ZWFun.h"
#include "framework/forms/ZWBasePopEditShowFormUnit.h"

class QLabel;
class TZWDBEdit;
class TZWTreeView;

class TYearClassForm : public TZWBasePopEditShowForm {
    Q_OBJECT
public:
    explicit TYearClassForm(QWidget* owner = nullptr);

    // Set by the caller before showing.
    TZWTreeView* TreeView = nullptr;
    int NodeLevel = 0;
    QString NodeId = QStringLiteral("G001");
    bool EditMode = false; // AddMode (of the base) adds a child of the node

    QLabel* Label14;
    QLabel* Label1;
    TZWDBEdit* ZWDBEdit1; // ORDER_ID
    TZWDBEdit* ZWDBEdit2; // YEAR_CLASS_NAME
    TZWQuery* QyYearClass;

    void FormShow() override;
    void Button_addClick() override;
    void button_editClick() override;
    void button_saveClick() override;
    void ApplyLevelCaptions();

private:
    bool inserting() const;

    TFieldsDataArray fieldsData_;
    TCheckDataArray checkData_;
    TInsertDataArray insertData_;
    TEditDataArray editData_;
};
