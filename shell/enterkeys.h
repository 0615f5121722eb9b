#pragma once
// Enter in a box, and leaving a box whose text was changed, run the box's handler; after its handler
// the box counts as unchanged. The dialog's default button never takes Enter from such a box.
#include <functional>

class QLineEdit;

namespace salon {

// Where the cursor goes when a changed box is left by a click: where the person put it (the
// handler's own move to the next box is for Enter only), or on with the handler's move.
enum class LeaveMove { KeepClicked, FollowHandler };

void OnEnterOrLeave(QLineEdit* box, std::function<void()> handler, LeaveMove leave = LeaveMove::KeepClicked);
// Marks the box unchanged (its text was set by the form, not typed).
void ResetChanged(QLineEdit* box);

} // namespace salon
