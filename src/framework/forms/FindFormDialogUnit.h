// TFindFormDialog: the find component of the list windows. It keeps its window between runs,
// so the conditions of the last run are offered again.
#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

#include "framework/forms/ZWFindInputsUnit.h"

class TZWFindForm;

class TFindFormDialog : public QObject, public ZWFindDialogProperties {
    Q_OBJECT
public:
    explicit TFindFormDialog(QObject* owner = nullptr);
    ~TFindFormDialog() override;

    // Clears everything, then takes the fields; the boxes are filled at the next show.
    void SetFieldsData(const TFieldsDataArray& fields);
    void SetConnectNames(const TFindConnectNamearray& names);
    void Clear();
    // True when the window closed with OK (also after "全部数据").
    bool Execute();
    QStringList GetWhereList() const;
    QString GetConditionText() const;
    bool GetAllData() const;

    TZWFindForm* Form() const { return form_.get(); }

private:
    std::unique_ptr<TZWFindForm> form_;
};
