// TZWSetForm: clears the input method of the form's controls when the form is made, so that the
// controls apply the remembered one themselves when they are entered.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>

class QWidget;

class TZWSetForm : public QObject {
    Q_OBJECT
public:
    explicit TZWSetForm(QWidget* owner);

    int ScreenWidth = 0;
    QString DataBaseName;
    QColor EditColor;
    QColor ColorOnFocus;

    // The name given is not used: every control of the form (Tag 100 excepted) and its find
    // dialogs get no input method.
    void ApplyImeName(const QString& name);

private:
    QWidget* owner_;
};
