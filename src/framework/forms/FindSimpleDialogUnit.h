// TFindSimpleFormDialog: the single-condition find component. Its window keeps its inputs and
// its last condition between runs.
#pragma once

#include <QObject>
#include <memory>

#include "framework/forms/ZWFindInputsUnit.h"

class TZWFindSimpleForm;

class TFindSimpleFormDialog : public QObject, public ZWFindDialogProperties {
    Q_OBJECT
public:
    explicit TFindSimpleFormDialog(QObject* owner = nullptr);
    ~TFindSimpleFormDialog() override;

    // Takes the fields; inputs and the last condition stay.
    void SetFieldsData(const TFieldsDataArray& fields);
    void SetConnectNames(const TFindConnectNamearray& names);
    bool Execute();
    QString GetWhereText() const;
    bool GetAllData() const;

    TZWFindSimpleForm* Form() const { return form_.get(); }

private:
    std::unique_ptr<TZWFindSimpleForm> form_;
};
