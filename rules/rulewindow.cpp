#include "rulewindow.h"

namespace salon::rules {

void RuleWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (activated_) return;
    // The window never becomes smaller than at its first activation.
    activated_ = true;
    setMinimumSize(size());
    firstPosition_ = pos();
}

void RuleWindow::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    layoutControls();
}

} // namespace salon::rules
