#pragma once
// The pictures of a bill form's toolbar buttons, as a test reads them.
#include "billformbase.h"

#include <QAction>
#include <QImage>

namespace salon::test {

// Whether `a` shows the toolbar picture of `imageKey`.
inline bool ShowsPicture(const QAction* a, const char* imageKey)
{
    const QIcon wanted = billform::ToolbarIcon(QString::fromUtf8(imageKey));
    return a && !a->icon().isNull() && !wanted.isNull() && a->icon().pixmap(16, 16).toImage() == wanted.pixmap(16, 16).toImage();
}

} // namespace salon::test
