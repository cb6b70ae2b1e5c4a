// TDeleteDataForm, "数据删除选择窗口": the administrator's clean-out of outdated data. One of
// five choices is purged at a time; the window stays open for the next.
#pragma once

#include <memory>

#include "framework/forms/ZWBaseFormUnit.h"

class QPushButton;
class RadioGroupBox;
class TYearForm;
class TZWPackTable;
class TZWThread;
struct TPurgeResult;

class TDeleteDataForm : public TZWBaseForm {
    Q_OBJECT
public:
    explicit TDeleteDataForm(QWidget* owner = nullptr);
    ~TDeleteDataForm() override;

    RadioGroupBox* RadioGroup1;
    QPushButton* Button_ok;
    QPushButton* Button_Close;
    TZWPackTable* ZWPackTable;

    void FormCreate() override;
    void FormShow() override;
    void FormDestroy();
    void Button_okClick();
    void Button_CloseClick();

    // The folder of the stored attachment files.
    static QString FileFolder();

private:
    // Runs the chosen item; false when the user ended it before anything was deleted.
    bool runItem(int item, TPurgeResult& result);
    bool purgeLendings(TPurgeResult& result);
    bool purgeChosenArchives(TPurgeResult& result);
    void pack();

    std::unique_ptr<TZWThread> thread_;
    TYearForm* yearForm_ = nullptr;
};
