// The staging card.
#include "EditIntoArchivesFormUnit.h"

#include <QPushButton>

#include "archives/StagingVerification.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "records/layout/CardKinds.h"

using namespace Qt::StringLiterals;

TEditIntoArchivesForm::TEditIntoArchivesForm(QWidget* owner) : TEditArchivesForm(records::EditIntoArchivesCard(), owner)
{
    setObjectName(u"EditIntoArchivesForm"_s);
    Button_Copy->hide();
    button_Ok->setText(u"审核[F3]"_s);
    button_Ok->setGeometry(Button_Copy->geometry());
    button_Ok->show();
    DS->OnStateChange = [this] { Guarded([this] { stateChanged(); }); };
}

void TEditIntoArchivesForm::FormLaidOut()
{
    TEditArchivesForm::FormLaidOut();
    stateChanged();
}

// Verifying needs the verify right besides browsing with the add right.
void TEditIntoArchivesForm::stateChanged()
{
    DSStateChange();
    button_Ok->setEnabled(Button_add->isEnabled() && Rights.VerifyRight);
}

// The row that becomes current after the verification is shown; the header stays.
void TEditIntoArchivesForm::button_OkClick()
{
    if (!Verifier || !EditDataSet || !button_Ok->isEnabled() || !EditDataSet->Active() || EditDataSet->IsEmpty())
        return;
    Verifier->VerifyCurrent(*EditDataSet);
}
