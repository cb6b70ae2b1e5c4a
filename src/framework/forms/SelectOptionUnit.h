// The routines that ask for one of two to five options: each shows an option window with the
// captions in order under the title and answers the 1-based number of the chosen option, or
// 0 when the window was closed without a choice.
#pragma once

#include <QString>

int SelectOption2(const QString& caption1, const QString& caption2, const QString& title);
// Opens on the option at the 0-based index (past the last: the last; negative: none).
int SelectOption2Index(int index, const QString& caption1, const QString& caption2, const QString& title);
// Opens on the option of the 1-based number (past the last: the last; 0 or less: none); it
// cannot be closed without a choice.
int SelectOption2Default(int number, const QString& caption1, const QString& caption2, const QString& title);
int SelectOption3(const QString& caption1, const QString& caption2, const QString& caption3, const QString& title);
// Cannot be closed without a choice.
int SelectOption4(const QString& caption1, const QString& caption2, const QString& caption3, const QString& caption4,
                  const QString& title);
int SelectOption5(const QString& caption1, const QString& caption2, const QString& caption3, const QString& caption4,
                  const QString& caption5, const QString& title);
