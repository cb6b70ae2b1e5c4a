// Renaming an import's texts after its detail title.
#include "ImportKind.h"

#include <QRegularExpression>

namespace records {

ImportKind ImportKind::retitled(const QString& title) const
{
    if (DefaultTitle.isEmpty() || title.isEmpty() || title == DefaultTitle)
        return *this;
    // One pass, the full title before the shorter noun, so a new title that contains
    // either is never renamed twice.
    const QRegularExpression named(QRegularExpression::escape(DefaultTitle) + QLatin1Char('|') +
                                   QRegularExpression::escape(TitleNoun));
    const auto rename = [&](QString& text) { text.replace(named, title); };
    ImportKind kind = *this;
    for (QString* text : {&kind.Caption, &kind.FileLabel, &kind.Question, &kind.MapColumnsHeading,
                          &kind.MapTakenColumnText, &kind.RowLogHead, &kind.RowLogFailure, &kind.DoneText})
        rename(*text);
    for (QString& note : kind.MapNotes)
        rename(note);
    for (StartRefusal& refusal : kind.StartRefusals)
        rename(refusal.Text);
    return kind;
}

} // namespace records
