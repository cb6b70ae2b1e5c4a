// TEditIntoArchivesForm: the card of the staging store, on the staging browser's list and
// shared rules. It is the archive card (type header, type choice, numbering scope, save
// checks) without the copy, with "审核[F3]", which verifies the current staged row into the
// archive as the browser does.
#pragma once

#include "archives/EditArchivesFormUnit.h"

class StagingVerifier;

class TEditIntoArchivesForm : public TEditArchivesForm {
    Q_OBJECT
public:
    explicit TEditIntoArchivesForm(QWidget* owner = nullptr);

    StagingVerifier* Verifier = nullptr; // the browser's, over its archive query

    void button_OkClick() override;

protected:
    void FormLaidOut() override;

private:
    void stateChanged();
};
