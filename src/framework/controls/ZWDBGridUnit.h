// TZWDBGrid: the data grid a query drives when no list grid is bound. It applies the query's
// field list to its columns, shows memo fields as cut-off text and pictures inside their
// cells, opens the memo and picture viewer on a clicked cell, and paints money columns as ledger digit cells.
#pragma once

#include <QPointer>
#include <QTableView>
#include <memory>

#include "framework/controls/ZWDBGridMemo.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"

// A memo's text as a cell shows it: shortened by at least one character and until it fits
// before "..." (at least 2 pixels), followed by "...".
QString ShortenedMemoText(const QString& text, const QFontMetrics& metrics, int cellWidth);

class TZWDBGrid : public QTableView,
                  public ZWBoundGrid,
                  public ZWLookControl,
                  public ZWCellPainting,
                  public ZWImeNamed {
    Q_OBJECT
public:
    explicit TZWDBGrid(QWidget* parent = nullptr);
    ~TZWDBGrid() override;

    QColor ColorOnFocus{0, 0, 0};
    bool FocusColorChange = false;
    bool MemoEditable = true;
    TApplyCellAttrEvent OnApplyCellAttr;
    db::DataSource* DataSource() const { return model_->dataSource(); }
    void SetDataSource(db::DataSource* source);
    db::DataSetModel* Model() const { return model_.get(); }
    void SetFieldsData(const TFieldsDataArray& fields) { fieldsData_ = fields; }

    void ApplyFieldsData();
    bool FieldsApplied() const { return fieldsApplied_; }
    void ApplyCellAttr(db::Field* field, ZWCellAttr& attr, QStyle::State state) override;
    void PaintCellValue(QPainter& painter, const QRect& rect, db::Field& field, const ZWCellAttr& attr) const override;
    // What a click on the cell does (also called for clicks the grid receives).
    void CellClick(const QModelIndex& index);
    // The memo viewer this grid created, if any.
    TFormMemo* Viewer() const { return viewer_; }

    // ---- what the query and the data source ask
    QWidget* GridWidget() override { return this; }
    int GridTag() const override { return ui::tag(this); }
    bool LayoutApplied() const override { return fieldsApplied_; }
    void SetLayoutApplied(bool applied) override { fieldsApplied_ = applied; }
    void ApplyLayout() override { ApplyFieldsData(); }
    Layout& LoadedLayout() override { return noLayout_; }
    ZWControlKind LookKind() const override { return ZWControlKind::DataGrid; }
    int LookTag() const override { return ui::tag(this); }
    void SetLookReadOnly(bool) override {}
    void SetLookColors(const QColor& normal, const QColor&) override { SetLookColor(normal); }
    void SetLookColor(const QColor& colour) override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class ActiveLink;

    const TFieldsData* fieldsEntry(const QString& fieldName) const;
    TFormMemo& viewer(const QString& caption);
    void showMemo(db::Field& field, const QString& caption);
    void showPicture(db::Field& field, const QString& caption);
    void dataSetActiveChanged(bool active);

    std::unique_ptr<db::DataSetModel> model_;
    std::unique_ptr<ActiveLink> activeLink_;
    TFieldsDataArray fieldsData_;
    QPointer<TFormMemo> viewer_;
    bool fieldsApplied_ = false;
    QColor savedColour_;
    Layout noLayout_;
};
