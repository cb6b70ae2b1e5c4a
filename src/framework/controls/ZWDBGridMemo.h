// TFormMemo: the viewer the data grid opens on a memo cell, a bound memo filling a small
// window that stays on top.
#pragma once

#include <QPointer>
#include <QWidget>

#include "framework/controls/ZWEditUnit.h"

class TFormMemo : public QWidget {
    Q_OBJECT
public:
    explicit TFormMemo(QWidget* parent = nullptr);
    TZWDBMemo* DBMemo1;
};

// The latest viewer created by any grid.
inline QPointer<TFormMemo> FormMemo;
