/*
 * Turns a save result into at most one message box and a next step: a saved result returns at
 * once, otherwise the first matching reply replaces the critical fallback.
 */
#include "saveoutcomereply.h"

namespace salon {

AfterSave TellSaveOutcome(const SaveResult& r, std::initializer_list<OutcomeReply> replies, const QString& otherTitle)
{
    if (r.outcome == SaveOutcome::Saved) return AfterSave::Saved;
    OutcomeReply reply{r.outcome, ui::Icon::Critical, otherTitle, AfterSave::Stop};
    for (const OutcomeReply& candidate : replies) {
        if (candidate.outcome == r.outcome) {
            reply = candidate;
            break;
        }
    }
    const QString text = reply.text.isEmpty() ? r.message : reply.text;
    if (!text.isEmpty()) ui::MsgBox(text, ui::Buttons::Ok, reply.icon, reply.title);
    return reply.next;
}

} // namespace salon
