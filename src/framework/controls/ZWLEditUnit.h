// The edits with a caption label: the edit of the button family with a short caption at its
// right end in place of the button, the time type filtered too, and no input-method handling.
#pragma once

#include <QLabel>

#include "framework/controls/ZWEditUnit.h"

class TZWLCustomComboEdit : public ZWHolderEdit {
    Q_OBJECT
public:
    explicit TZWLCustomComboEdit(QWidget* parent = nullptr);

    QString ButtonCaption() const { return label_->text(); }
    // The caption also becomes the edit's accessible name (the label sits inside the edit,
    // where a screen reader does not look for a buddy).
    void SetButtonCaption(const QString& caption);
    QFont ButtonFont() const { return label_->font(); }
    void SetButtonFont(const QFont& font) { label_->setFont(font); }
    QColor ButtonColor() const;
    void SetButtonColor(const QColor& colour);
    QString ButtonHint() const { return label_->toolTip(); }
    void SetButtonHint(const QString& hint) { label_->setToolTip(hint); }
    int ButtonWidth() const { return holderWidth(); }
    // Ignored when not smaller than the client width.
    void SetButtonWidth(int width);
    QLabel* Label() const { return label_; }

    ZWControlKind LookKind() const override { return ZWControlKind::LComboEdit; }
    void SetLookReadOnly(bool readOnly) override { SetReadOnlyFlag(readOnly); }

protected:
    bool filtersTime() const override { return true; }
    bool handlesIme() const override { return false; }
    void changeEvent(QEvent* event) override;

private:
    QLabel* label_;
};

class TZWLComboEdit : public TZWLCustomComboEdit {
    Q_OBJECT
public:
    explicit TZWLComboEdit(QWidget* parent = nullptr) : TZWLCustomComboEdit(parent) {}
};

class TZWLDBComboEdit : public ZWDBLineEdit<TZWLCustomComboEdit> {
    Q_OBJECT
public:
    explicit TZWLDBComboEdit(QWidget* parent = nullptr) : ZWDBLineEdit<TZWLCustomComboEdit>(parent) {}
    ZWControlKind LookKind() const override { return ZWControlKind::LDBComboEdit; }
    bool IsReadOnly() const override { return ReadOnly(); }
    void SetLookReadOnly(bool readOnly) override { SetReadOnly(readOnly); }
};
