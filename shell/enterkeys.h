#pragma once
// Enter in a box, and leaving a box whose text was changed, run the box's handler; after its handler
// the box counts as unchanged. The dialog's default button never takes Enter from such a box.
#include <functional>

class QLineEdit;

namespace salon {

void OnEnterOrLeave(QLineEdit* box, std::function<void()> handler);
// Marks the box unchanged (its text was set by the form, not typed).
void ResetChanged(QLineEdit* box);

} // namespace salon
