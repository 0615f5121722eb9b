#include "dlgendperiod.h"

#include "dlgaisinit.h"

#include "aiscalendar.h"
#include "aisconnection.h"
#include "formutilities.h"
#include "globals.h"
#include "mainform.h"
#include "params.h"
#include "periodclose.h"
#include "settings.h"
#include "uiseam.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace salon {

namespace {
const QString kCaption = QStringLiteral("本期结帐");
const QString kRefusalTitle = QStringLiteral("本期结帐导向");
} // namespace

EndPeriodArgsRecord& EndPeriodArgs()
{
    static EndPeriodArgsRecord record;
    return record;
}

dlgEndPeriod::dlgEndPeriod(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgEndPeriod"));
    setWindowTitle(kCaption);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    build();
    if (!HasRight(QStringLiteral("QMJZ"), G().OperatorRights) && refuse(NoRightText(QStringLiteral("月末结帐")))) return;
    if (GetAisSetting(QStringLiteral("FClosingFlag")).toBool() && refuse(QStringLiteral("本帐套为往年数据，不能进行结帐。"))) return;
    if ((G().AisDatabaseName.isEmpty() || G().AisCaption.isEmpty()) && refuse(QStringLiteral("没有打开的帐套，不能进行结帐。")))
        return;
    const auto next = NextPeriod(GetAisSetting(QStringLiteral("FCurrYear")).toInt(), GetAisSetting(QStringLiteral("FCurrPeriod")).toInt(),
                                 GetAisSetting(QStringLiteral("FPeriodsPerYear")).toInt());
    // Without a period count there is no next period: nothing to close.
    if (!next && refuse(QStringLiteral("帐套尚未启用，不能进行结帐。"))) return;
    year_->setText(QString::number(next->year));
    period_->setText(QString::number(next->number));
    EndPeriodArgs().Result.clear();
}

bool dlgEndPeriod::refuse(const QString& text)
{
    // The refusal, then a line feed and a carriage return before the (empty) pending error.
    ui::MsgBox(text + QStringLiteral("\n\r"), ui::Buttons::Ok, ui::Icon::Critical, kRefusalTitle);
    EndPeriodArgs().Result = QStringLiteral("ERROR");
    return true;
}

void dlgEndPeriod::build()
{
    auto* top = new QHBoxLayout(this);
    top->addWidget(WizardPicture(this, 110));

    auto* body = new QVBoxLayout;
    auto* warning = new QLabel(QStringLiteral("注意：在结帐之前，请认真检查一下本期数据是否已经准确输入及打印。结帐之后，数据不能再修改！！！"), this);
    warning->setObjectName(QStringLiteral("lblWarning"));
    warning->setWordWrap(true);
    warning->setStyleSheet(QStringLiteral("color: red;"));
    body->addWidget(warning);
    body->addSpacing(12);

    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("下一会计期间："), this));
    const auto box = [this](const char* name, const QString& text) {
        auto* e = new QLineEdit(text, this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(64);
        return e;
    };
    year_ = box("txtYear", {});
    period_ = box("txtPeriod", QStringLiteral("1"));
    line->addWidget(year_);
    line->addWidget(new QLabel(QStringLiteral("年"), this));
    line->addWidget(period_);
    line->addWidget(new QLabel(QStringLiteral("期"), this));
    line->addStretch();
    body->addLayout(line);
    body->addSpacing(12);
    body->addWidget(new QLabel(QStringLiteral("按继续按钮开始结帐，并生成下期数据。"), this));
    body->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    start_ = new QPushButton(QStringLiteral("开始结帐>>"), this);
    start_->setObjectName(QStringLiteral("CmdStart"));
    cancel_ = new QPushButton(QStringLiteral("取消"), this);
    cancel_->setObjectName(QStringLiteral("CmdCancel"));
    // Neither button is the default: Enter presses only the button that has the focus.
    for (QPushButton* b : {start_, cancel_}) {
        b->setAutoDefault(false);
        b->installEventFilter(this);
    }
    buttons->addWidget(start_);
    buttons->addWidget(cancel_);
    body->addLayout(buttons);
    top->addLayout(body, 1);
    connect(start_, &QPushButton::clicked, this, [this] { CloseCurrentPeriod(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(480, 250);
    CentreOnScreen(*this);
}

bool dlgEndPeriod::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == start_ || watched == cancel_)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            static_cast<QPushButton*>(watched)->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void dlgEndPeriod::CloseCurrentPeriod()
{
    int year = year_->text().trimmed().toInt();
    if (year < 1000) year += 1000;
    const CalendarPeriod next{year, period_->text().trimmed().toInt()};
    AisUse use(true);
    if (!use.ok()) return;  // OpenAisDb has shown why
    const ClosingResult r = ClosePeriod(use.connection(), GetAisSetting(QStringLiteral("FCurrPeriod")).toInt(), next);
    use.release();
    if (!r.ok()) {
        EndPeriodArgs().Result = QStringLiteral("ERROR");
        ui::MsgBox(r.message, ui::Buttons::Ok, ui::Icon::Critical, kCaption);
        return;
    }
    EndPeriodArgs().Result = QStringLiteral("OK");
    accept();
}

QString OpenEndPeriod()
{
    EndPeriodArgs().Result.clear();
    {
        dlgEndPeriod dialog;
        ui::OpenFormModal(dialog, EndPeriodArgs().Result);
    }
    if (EndPeriodArgs().Result == u"OK") {
        // Every window goes on in the new period.
        LoadAisSettings();
        if (MainForm()) MainForm()->OpenAis(G().AisCaption, G().AisDatabaseName);
    }
    return EndPeriodArgs().Result;
}

} // namespace salon
