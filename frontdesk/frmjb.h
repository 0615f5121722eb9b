#pragma once
// The shift handover window: the totals of this workstation's open shift, the handover that closes
// it (and ends the front desk), the handover sheet; and a closed shift shown read only.
#include "shifthandover.h"

#include <QDialog>
#include <QString>
#include <QVector>
#include <memory>
#include <optional>

class QLineEdit;
class QPushButton;
class QTimer;

namespace salon {

class AisUse;

// Mode "浏览" shows ShiftId; any other word hands over this workstation's open shift. ShiftId
// reads "OK" (handed over), "CANCEL" or "ERROR" (the load failed and said why) afterwards.
struct ShiftHandoverArgsRecord {
    QString Mode;
    QString ShiftId;
};
ShiftHandoverArgsRecord& ShiftHandoverArgs();

// Controls (object names): txtField_0 .. txtField_19 as the handover sheet names them, Cmd_0 "交班",
// Cmd_1 "取消", Cmd_2 "交班单打印", Cmd_3 the sheet's print settings, Cmd_4 and Cmd_5 the reports of
// the shift's checkout bills and of their items.
class frmJB : public QDialog {
    Q_OBJECT
public:
    explicit frmJB(QWidget* parent = nullptr);
    ~frmJB() override;

    void load();
    void commandClick(int index);
    const ShiftTotals& totals() const { return totals_; }
    // Moves the end time on (the timer's tick).
    void tick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void showTotals();
    void openShiftReport(const QString& reportId);
    QString endTime() const;
    // The totals as the form shows them, with the operator's corrections: what is written and printed;
    // nothing (said) when a correction is beyond every amount.
    std::optional<ShiftTotals> shownTotals();
    // Whether the amount typed in field 12 or 18 can be held; if not it is said and the field focused.
    bool typedAmountFits(int field);

    std::unique_ptr<AisUse> use_;
    bool viewOnly_ = false;
    ShiftTotals totals_;
    QString endDate_;
    QString printSettings_;
    QLineEdit* field_[20] = {};
    QPushButton* cmd_[6] = {};
    QVector<QWidget*> order_;  // the fields in their Enter order, then the buttons
    QTimer* timer_ = nullptr;
    bool checking_ = false;  // a range message is open: its focus moves check nothing
};

// Opens the window as its opener does; answers the closing word of ShiftHandoverArgs().ShiftId.
QString OpenShiftHandoverForm(const QString& mode, const QString& shiftId);

} // namespace salon
