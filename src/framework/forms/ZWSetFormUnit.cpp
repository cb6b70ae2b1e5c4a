// The form settings component.
#include "ZWSetFormUnit.h"

#include <QWidget>

#include "framework/forms/ZWFormFunUnit.h"

TZWSetForm::TZWSetForm(QWidget* owner) : QObject(owner), owner_(owner) {}

void TZWSetForm::ApplyImeName(const QString&)
{
    // The empty name clears the text controls too, not just the numeric ones.
    SetFormImeName(owner_, QString());
}
