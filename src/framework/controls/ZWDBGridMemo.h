// TFormMemo: the viewer the data grid opens on a memo or picture cell: a bound memo or a bound
// picture filling a small window that stays on top.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include "framework/controls/ZWEditUnit.h"
#include "platform/db/DataSource.h"

// A picture bound to a field: shows the field's picture of the current record, scaled to fit.
class TZWDBImage : public QLabel {
    Q_OBJECT
public:
    explicit TZWDBImage(QWidget* parent = nullptr);
    void SetDataSource(db::DataSource* source);
    db::DataSource* DataSource() const { return link_.DataSource(); }
    void SetDataField(const QString& fieldName);
    QString DataField() const { return link_.FieldName(); }
    // The picture shown; null when the field is empty or holds no readable picture.
    const QImage& Picture() const { return picture_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadPicture();
    void showScaled();

    db::FieldDataLink link_;
    QImage picture_;
};

class TFormMemo : public QWidget {
    Q_OBJECT
public:
    explicit TFormMemo(QWidget* parent = nullptr);
    TZWDBMemo* DBMemo1;
    TZWDBImage* DBImage1;
};

// The latest viewer created by any grid.
inline QPointer<TFormMemo> FormMemo;
