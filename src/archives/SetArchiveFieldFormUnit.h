// TSetArchiveFieldForm, "字段设置窗口": the archive layout designer. It shows the 21 slots
// of the archive card as buttons captioned with their fields' captions, beside each a
// read-only preview of the control the card will show there; a slot button opens the slot
// dialog, which writes the definition itself.
#pragma once

#include <QDialog>
#include <QMap>
#include <array>
#include <memory>

#include "framework/forms/CardPlacer.h"

class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace db {
class DataSet;
}

class TSetArchiveFieldForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetArchiveFieldForm(QWidget* owner = nullptr);
    ~TSetArchiveFieldForm() override;

    QWidget* Panel_Slots;
    QWidget* Panel_Bottom;
    QLabel* Label_Capacity;
    QPushButton* Button_Close;
    std::array<QToolButton*, 21> SpeedButtons{}; // SpeedButton1 … SpeedButton21

    db::DataSet* FieldQuery = nullptr; // the caller's open layout query, ordered by FIELD_ORDER
    bool HasLayout = false;
    bool DefinitionsChanged = false;

    void FormShow();
    void LoadFieldLayout();
    // The slot handler of SpeedButton<slot>.
    void SpeedButtonClick(int slot);
    void Button_CloseClick() { reject(); }
    QWidget* PlaceField(const QString& fieldName, const QString& kind, double slot, const QString& caption);

    // The preview control of that name ("ZWDBEdit_TEXT_FIELD3"), or nullptr.
    QWidget* Preview(const QString& name) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void makePreviews();
    QWidget* addPreview(bool comboEdit, const QString& column, int index);

    std::unique_ptr<CardPlacer> placer_;
};

// Opens the designer on the caller's layout query; true when the definitions may have
// changed, so the caller rebuilds what it built from them.
bool ShowArchiveFieldDesigner(db::DataSet* fieldQuery, QWidget* owner = nullptr);
