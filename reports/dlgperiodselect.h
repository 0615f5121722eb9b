#pragma once
// The period-range picker "汇总表": a comparison and one accounting period (year and period of
// the year) within the account set's years, for a period report.
#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace salon::reports {

struct PeriodSelectArgs {
    QString Result;   // out: "CANCEL" from loading, "OK" after 确定, "ERROR" when loading failed
    QString Period;   // in: the period code shown first ("" the current one); out on "OK"
    QString Compare;  // in: the comparison word shown first; out on "OK"
};

// The bounds of the periods offered: first and current year, the period numbers of the first and
// the current period, and the periods of a year.
struct PeriodBounds {
    int startYear = 0, currYear = 0, startPeriod = 0, currPeriod = 0, periodsPerYear = 0;
};
// From the account set's settings FStartYear, FCurrYear, FStartPeriod, FCurrPeriod (their last
// two digits) and FPeriodsPerYear.
PeriodBounds PeriodBoundsFromSettings();

class DlgPeriodSelect : public QDialog {
    Q_OBJECT
public:
    DlgPeriodSelect(PeriodSelectArgs& args, const PeriodBounds& bounds, QWidget* parent = nullptr);

    QComboBox* compareBox() const { return compare_; }
    QLineEdit* yearBox() const { return year_; }
    QLineEdit* periodBox() const { return period_; }
    QScrollBar* yearBar() const { return yearBar_; }
    QScrollBar* periodBar() const { return periodBar_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    int year() const;
    int period() const;
    // The periods offered in a year.
    int firstPeriod(int year) const;
    int lastPeriod(int year) const;

private:
    void load();
    void yearChanged();
    void confirm();

    PeriodSelectArgs& args_;
    PeriodBounds b_;
    QComboBox* compare_ = nullptr;
    QLineEdit *year_ = nullptr, *period_ = nullptr;
    QScrollBar *yearBar_ = nullptr, *periodBar_ = nullptr;
    QPushButton *ok_ = nullptr, *cancel_ = nullptr;
};

// Opens the picker as the report viewer does: loads it and shows it modally unless the load failed.
// True when the user confirmed (args then hold the choice).
bool OpenPeriodSelect(PeriodSelectArgs& args, QWidget* parent = nullptr);

} // namespace salon::reports
