// The program's settings store (what the windows kept under SOFTWARE\ZWSOFTWARE in the
// registry): named text values in an INI file of the user's configuration, organisation
// "ZWSOFTWARE".
#pragma once

#include <QString>

namespace ui {

class Settings {
public:
    // The INI file in use; a test may point the store at a file of its own (empty: the default).
    static QString file();
    static void setFile(const QString& path);

    // Whether the store can be opened for reading and writing (its file, or the folder it
    // would be created in).
    static bool accessible();
    static bool contains(const QString& name);
    // The value, or empty text when there is none.
    static QString read(const QString& name);
    // False when the store could not be written.
    static bool write(const QString& name, const QString& value);
    static void remove(const QString& name);
};

} // namespace ui
