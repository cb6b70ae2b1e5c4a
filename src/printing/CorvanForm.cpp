// The base of the page set-up dialogs.
#include "CorvanForm.h"

TCorvanForm::TCorvanForm(QWidget* owner) : QDialog(owner) {}
