// The single-condition find component.
#include "FindSimpleDialogUnit.h"

#include "framework/forms/ZWFindSimpleFormUnit.h"

// Wraps one single-condition find window that is kept between runs: the setters forward to it,
// Execute runs it, and the getters read what it holds.
TFindSimpleFormDialog::TFindSimpleFormDialog(QObject* owner)
    : QObject(owner), form_(std::make_unique<TZWFindSimpleForm>())
{
    SetConnectNames(DefaultFindConnectNames());
}

// Defined here because unique_ptr needs the complete TZWFindSimpleForm to delete it.
TFindSimpleFormDialog::~TFindSimpleFormDialog() = default;

void TFindSimpleFormDialog::SetFieldsData(const TFieldsDataArray& fields) { form_->SetFieldsData(fields); }

void TFindSimpleFormDialog::SetConnectNames(const TFindConnectNamearray& names) { form_->SetConnectNames(names); }

bool TFindSimpleFormDialog::Execute() { return run(*form_, true, true); }

QString TFindSimpleFormDialog::GetWhereText() const { return form_->WhereText; }

bool TFindSimpleFormDialog::GetAllData() const { return form_->AllData; }
