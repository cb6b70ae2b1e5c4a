// The per-machine values.
#include "ZWRegistryUnit.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Settings.h"

namespace {

// Reads and writes named texts in the settings store, checking before each access that the store
// is accessible and warning the user when it is not. The integer functions go through the string
// ones and so share that check.
void reportStoreError() { ui::Dialogs::warning(nullptr, QStringLiteral("提示信息"), QStringLiteral("注册表打开错误")); }

bool openStore()
{
    if (ui::Settings::accessible())
        return true;
    reportStoreError();
    return false;
}

} // namespace

void WriteRegistryString(const QString& name, const QString& text)
{
    // A store that cannot be opened warns once, in openStore; the second warning is for a failed
    // write.
    if (openStore() && !ui::Settings::write(name, text))
        reportStoreError();
}

QString ReadRegistryString(const QString& name) { return openStore() ? ui::Settings::read(name) : QString(); }

QString ReadRegistryInteger(const QString& name)
{
    const QString text = ReadRegistryString(name);
    bool integer = false;
    // Only the parse flag counts: "007" comes back as "007", "12a" as empty.
    text.toLongLong(&integer);
    return integer ? text : QString();
}

void WriteRegistryInteger(const QString& name, const QString& text) { WriteRegistryString(name, text); }
