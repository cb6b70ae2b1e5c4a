// TZWBaseForm: the root of every list window, card and pop-up. It carries the window's TZWChild
// and TZWSetForm, the rights key and the rights read for it, and the counted locking of the
// main window's menus while it is open.
#pragma once

#include <QWidget>
#include <functional>

#include "framework/data/ZWRightsUnit.h"

class QAbstractButton;
class QMenuBar;
class QToolBar;
class TZWChild;
class TZWDataSource;
class TZWQuery;
class TZWSetForm;

// The buttons a form's data source enables by state and rights (null where the form has none).
struct TZWFormButtons {
    QAbstractButton *Add = nullptr, *Edit = nullptr, *Delete = nullptr, *Save = nullptr, *Cancel = nullptr,
                    *Find = nullptr, *Print = nullptr, *Check = nullptr, *First = nullptr, *Prior = nullptr,
                    *Next = nullptr, *Last = nullptr;
};

// Binds the data source to the data set and the buttons, with the look following the state.
void BindDataSource(TZWDataSource* source, TZWQuery* dataSet, const TZWFormButtons& buttons);

class TZWBaseForm : public QWidget {
    Q_OBJECT
public:
    explicit TZWBaseForm(QWidget* owner = nullptr, Qt::WindowFlags flags = Qt::Window);
    ~TZWBaseForm() override;

    TZWChild* ZWChild;
    TZWSetForm* ZWSetForm;

    QString ProgramGroupName;
    QString ProgramName;
    TProgramRights Rights;
    QToolBar* LinkedToolBar = nullptr;
    QMenuBar* LinkedMenu = nullptr;
    QToolBar* FormToolBar = nullptr;
    QMenuBar* FormMenu = nullptr;
    bool MenuGroup = false; // false: group 100 (10), true: group 200 (20)

    // The creation handler: the concrete window calls it once, at the end of its constructor,
    // when all its controls exist.
    virtual void FormCreate();
    // The show handler (the first show only, through TZWChild).
    virtual void FormShow();
    virtual void FormClose();

    void SetupQuery(TZWQuery* query);
    void SetupDataSource(TZWDataSource* source);
    // Reads Rights when the window has a rights key; without one the window keeps the rights its
    // opener handed over (none unless it did).
    void ReadRights();

    // Runs a handler behind the catch boundary (ui::guarded): a silent abort ends it without a
    // word, any other error goes to the exception reporter.
    static void Guarded(const std::function<void()>& handler);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Gives the TZWChild the program's colours, language and dialect and hooks the form.
    void hookChild();

private:
    void lockMenus(bool closing);
    bool created_ = false;
    bool hook_ = false;
    bool closing_ = false;
};
