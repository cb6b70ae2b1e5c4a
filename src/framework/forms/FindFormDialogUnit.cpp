// The find component.
#include "FindFormDialogUnit.h"

#include <QListWidget>

#include "framework/forms/ZWFindFormUnit.h"

// Wraps a find window that lives as long as the component: the setters pass fields and connect
// names to it, Execute runs it, and the getters read the result left in it.
TFindFormDialog::TFindFormDialog(QObject* owner) : QObject(owner), form_(std::make_unique<TZWFindForm>())
{
    SetConnectNames(DefaultFindConnectNames());
}

TFindFormDialog::~TFindFormDialog() = default;

void TFindFormDialog::SetFieldsData(const TFieldsDataArray& fields)
{
    Clear();
    form_->SetFieldsData(fields);
}

void TFindFormDialog::SetConnectNames(const TFindConnectNamearray& names) { form_->SetConnectNames(names); }

void TFindFormDialog::Clear() { form_->ClearAll(); }

bool TFindFormDialog::Execute() { return run(*form_, false, false); }

QStringList TFindFormDialog::GetWhereList() const { return form_->WhereList; }

// Joins the rows of ListBox1 from top to bottom with no separator; an empty list gives an empty
// text.
QString TFindFormDialog::GetConditionText() const
{
    QString text;
    for (int i = 0; i < form_->ListBox1->count(); ++i)
        text += form_->ListBox1->item(i)->text();
    return text;
}

bool TFindFormDialog::GetAllData() const { return form_->AllData; }
