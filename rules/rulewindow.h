#pragma once
// What the rule windows share of their geometry: the twips of their designs (15 to a pixel), the
// size of the first activation kept as the smallest, and a layout run on every resize.
#include <QDialog>

namespace salon::rules {

constexpr int twips(int t) { return (t + 7) / 15; }

class RuleWindow : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

protected:
    // Places the controls for the window's current size.
    virtual void layoutControls() = 0;
    // Where the window stood when it was first shown.
    QPoint firstPosition() const { return firstPosition_; }
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool activated_ = false;
    QPoint firstPosition_;
};

} // namespace salon::rules
