/*
 * Lets the user pick one accounting period and a comparison word, and hands both back through the
 * caller's argument struct. Two vertical scroll bars hold the year and the period as negated
 * numbers, and the read-only boxes beside them show the positive ones. The constructor builds and
 * connects the controls before it loads the arguments, so a bad period is reported before the
 * dialog is shown. A change of year recomputes which periods are offered.
 */
#include "dlgperiodselect.h"

#include "formutilities.h"
#include "settings.h"
#include "uiseam.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace salon::reports {

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// A code with its year in front gives the period alone: 202403 becomes 3, and a plain 3 stays 3.
int lastTwoDigits(const QVariant& v) { return int(v.toLongLong() % 100); }

// A vertical bar whose upper arrow raises the number: it runs over the negated numbers.
void setNumberRange(QScrollBar* bar, int low, int high)
{
    // Stepping up lowers a vertical bar's value, so the years 2019 to 2024 become -2024 to -2019,
    // and one step up from -2020 gives -2021, the year 2021.
    bar->setRange(-high, -low);
}

} // namespace

PeriodBounds PeriodBoundsFromSettings()
{
    PeriodBounds b;
    // A setting that does not read as a number becomes 0, which load() refuses.
    b.startYear = GetAisSetting(QStringLiteral("FStartYear")).toInt();
    b.currYear = GetAisSetting(QStringLiteral("FCurrYear")).toInt();
    b.startPeriod = lastTwoDigits(GetAisSetting(QStringLiteral("FStartPeriod")));
    b.currPeriod = lastTwoDigits(GetAisSetting(QStringLiteral("FCurrPeriod")));
    b.periodsPerYear = GetAisSetting(QStringLiteral("FPeriodsPerYear")).toInt();
    return b;
}

// Keeps a reference to args, which must outlive the dialog.
DlgPeriodSelect::DlgPeriodSelect(PeriodSelectArgs& args, const PeriodBounds& bounds, QWidget* parent)
    : QDialog(parent), args_(args), b_(bounds)
{
    setObjectName(QStringLiteral("dlgPeriodSelect"));
    setWindowTitle(S("汇总表"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* heading = new QLabel(S("定义报表范围："), this);
    QFont underlined = heading->font();
    underlined.setUnderline(true);
    heading->setFont(underlined);

    compare_ = new QComboBox(this);
    // Being editable, the box can show a comparison from the arguments that is not in the list.
    compare_->setEditable(true);
    compare_->addItems({S("等于"), S("大于"), S("大于等于"), S("小于"), S("小于等于")});
    compare_->setCurrentText(S("等于"));
    compare_->setMinimumWidth(90);
    const auto numberBox = [this] {
        auto* box = new QLineEdit(this);
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        box->setFixedWidth(56);
        return box;
    };
    year_ = numberBox();
    period_ = numberBox();
    yearBar_ = new QScrollBar(Qt::Vertical, this);
    periodBar_ = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar* bar : {yearBar_, periodBar_}) {
        bar->setFixedSize(17, year_->sizeHint().height());
        bar->setPageStep(1);
    }

    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(S("指定会计期间："), this));
    line->addWidget(compare_);
    line->addWidget(year_);
    line->addWidget(yearBar_);
    line->addWidget(new QLabel(S("年度"), this));
    line->addWidget(period_);
    line->addWidget(periodBar_);
    line->addWidget(new QLabel(S("期"), this));

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    ok_ = new QPushButton(S("确定"), this);
    cancel_ = new QPushButton(S("取消"), this);
    ok_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* all = new QVBoxLayout(this);
    all->addWidget(heading);
    all->addLayout(line);
    all->addSpacing(8);
    all->addWidget(separator);
    all->addLayout(buttons);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    connect(yearBar_, &QScrollBar::valueChanged, this, [this] { yearChanged(); });
    connect(periodBar_, &QScrollBar::valueChanged, this, [this] { period_->setText(QString::number(period())); });
    connect(ok_, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    load();
    adjustSize();
    CentreOnScreen(*this);
}

int DlgPeriodSelect::year() const { return -yearBar_->value(); }
int DlgPeriodSelect::period() const { return -periodBar_->value(); }
// When the first year is also the current one, both this limit and that of lastPeriod() apply to
// it.
int DlgPeriodSelect::firstPeriod(int year) const { return year == b_.startYear ? b_.startPeriod : 1; }
int DlgPeriodSelect::lastPeriod(int year) const { return year == b_.currYear ? b_.currPeriod : b_.periodsPerYear; }

void DlgPeriodSelect::load()
{
    // Set first, because cancelling writes nothing to the arguments.
    args_.Result = S("CANCEL");
    const QString given = args_.Period.trimmed();
    bool ok = true;
    // With no period given, year 2024 and period 3 make 202403; text that is no number clears ok
    // and is refused below.
    const qint64 code = given.isEmpty() ? qint64(b_.currYear) * 100 + b_.currPeriod : given.toLongLong(&ok);
    const int y = int(code / 100), p = int(code % 100);
    QString fault;
    // The bounds are checked before the given period, since the later checks and messages rely on
    // them.
    if (b_.startYear <= 0 || b_.startYear > b_.currYear || b_.periodsPerYear < 1 || b_.startPeriod < 1 ||
        b_.startPeriod > b_.periodsPerYear || b_.currPeriod < 1 || b_.currPeriod > b_.periodsPerYear ||
        (b_.startYear == b_.currYear && b_.startPeriod > b_.currPeriod))
        fault = S("帐套的会计期间设置不正确，无法选择期间。");
    else if (!ok || y < b_.startYear || y > b_.currYear)
        fault = S("期间“%1”不在帐套的会计年度 %2 至 %3 之内。").arg(given).arg(b_.startYear).arg(b_.currYear);
    else if (p < firstPeriod(y) || p > lastPeriod(y))
        fault = S("期间“%1”不在 %2 年度的第 %3 至 %4 期之内。").arg(given).arg(y).arg(firstPeriod(y)).arg(lastPeriod(y));
    if (!fault.isEmpty()) {
        ui::MsgBox(fault, ui::Buttons::Ok, ui::Icon::Critical, S("期间选择"));
        args_.Result = S("ERROR");
        return;
    }
    // The bar starts at 0, outside this range, so it moves and yearChanged() fills the period box;
    // the wanted period must therefore be written afterwards.
    setNumberRange(yearBar_, b_.startYear, b_.currYear);
    // The period kept by the change of the year is the one asked for.
    period_->setText(QString::number(p));
    // Setting a value the bar already has sends no signal, so yearChanged() is called directly,
    // and the blocker prevents a second run.
    QSignalBlocker block(yearBar_);
    yearBar_->setValue(-y);
    yearChanged();
    periodBar_->setValue(-p);
    compare_->setCurrentText(args_.Compare);
}

void DlgPeriodSelect::yearChanged()
{
    const int y = year();
    year_->setText(QString::number(y));
    const int shown = period_->text().toInt();
    const int low = firstPeriod(y), high = lastPeriod(y);
    QSignalBlocker block(periodBar_);
    setNumberRange(periodBar_, low, high);
    // A period the new year lacks falls back to that year's first: 8 becomes 1 where only 1 to 3
    // are offered.
    periodBar_->setValue(-(shown >= low && shown <= high ? shown : low));
    period_->setText(QString::number(period()));
}

void DlgPeriodSelect::confirm()
{
    // Needs no check, as the bars' ranges admit only offered periods.
    args_.Period = QString::number(year() * 100 + period());
    args_.Compare = compare_->currentText();
    args_.Result = S("OK");
    accept();
}

bool OpenPeriodSelect(PeriodSelectArgs& args, QWidget* parent)
{
    DlgPeriodSelect dialog(args, PeriodBoundsFromSettings(), parent);
    ui::OpenFormModal(dialog, args.Result);
    return args.Result == u"OK";
}

} // namespace salon::reports
