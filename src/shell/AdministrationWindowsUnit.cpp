/*
 * Puts three factories into the caller's map under fixed form names. Each call to one creates a
 * new window owned by the given main form; an entry already under that name is replaced.
 */
#include "AdministrationWindowsUnit.h"

#include "shell/DeleteDataFormUnit.h"
#include "shell/MainFormUnit.h"
#include "shell/PasswordChangeFormUnit.h"
#include "shell/UserFormUnit.h"

void RegisterAdministrationWindows(TWindowMakers& makers)
{
    makers[QStringLiteral("UserForm")] = [](TMainForm* owner) -> QWidget* { return new TUserForm(owner); };
    makers[QStringLiteral("PasswordChangeForm")] = [](TMainForm* owner) -> QWidget* {
        return new TPasswordChangeForm(owner);
    };
    makers[QStringLiteral("DeleteDataForm")] = [](TMainForm* owner) -> QWidget* { return new TDeleteDataForm(owner); };
}
