// TOpenDirDialog: the folder chooser component. Execute shows its window modally; the chosen
// folder comes back with exactly one trailing "/".
#pragma once

#include <QString>
#include <memory>

class TDirOpenForm;

// The script of a window's font.
enum class TLanguage { GB, BIG5 };
enum class TDialogType { Open, Save };

class TOpenDirDialog {
public:
    TOpenDirDialog();
    ~TOpenDirDialog();
    TOpenDirDialog(const TOpenDirDialog&) = delete;
    TOpenDirDialog& operator=(const TOpenDirDialog&) = delete;

    TLanguage Language = TLanguage::GB;
    TDialogType DialogType = TDialogType::Open;
    // The folder to show at the next Execute (a remembered one); when empty or gone the window
    // stays where it was, at first the user's home.
    QString InitialDir;

    // True when the user confirmed a folder.
    bool Execute();
    QString GetDirectory() const;
    // The window, kept between showings.
    TDirOpenForm* Form() const { return form_.get(); }

private:
    std::unique_ptr<TDirOpenForm> form_;
};
