#include "frmreportclone.h"
#include "billformbase.h"

#include "catalog.h"
#include "dispatcher.h"
#include "dlgctsql.h"
#include "dlgperiodselect.h"
#include "dlgprnsetup.h"
#include "entryfields.h"
#include "export.h"
#include "formutilities.h"
#include "globals.h"
#include "mainform.h"
#include "params.h"
#include "printsettings.h"
#include "reportprint.h"
#include "reportslots.h"
#include "settings.h"
#include "uiseam.h"
#include "utilities.h"

#include <QAction>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace salon {

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

const QString kTitle = QStringLiteral("数据报表");
const QString kWizardTitle = QStringLiteral("查询导向");
const QString kReverse = QStringLiteral("反结帐");
const QString kPick = QStringLiteral("选择单据");
const QString kRefreshFailed = QStringLiteral("程序在执行刷新过程中发生错误！");
const QColor kHighlight(0xDB, 0xDF, 0xFD);
// At most this many report windows of one program are open at once.
constexpr int kWindowsPerProgram = 10;
int openWindows = 0;

// The status text of work under way with the hourglass; "就绪" and the default pointer again
// when the guard goes, however the work ends.
std::shared_ptr<void> Working(QWidget* form, const QString& text)
{
    if (!text.isEmpty()) SetStatusText(text, form, MousePointer::Hourglass);
    return std::shared_ptr<void>(nullptr, [form](void*) { SetStatusText(QStringLiteral("就绪"), form); });
}

int pixelsOf(int twips, const QWidget* w) { return int(std::lround(twips * w->logicalDpiX() / 1440.0)); }

} // namespace

FrmReportClone::FrmReportClone(ReportArgs& args, QWidget* parent, Form form) : QDialog(parent), args_(args), form_(form)
{
    setObjectName(form == Form::Child ? QStringLiteral("FrmReport") : QStringLiteral("FrmReportClone"));
    // The child window takes the place of the main window's toolbar while it is the active child.
    if (form == Form::Child) setProperty(kTakesToolbarPlace, true);
    if (form != Form::Child) {
        // A window of rows: it may be resized, so it has a maximise button (and keeps its resize handle).
        setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    }
    buildControls();
}

FrmReportClone::~FrmReportClone()
{
    releaseSlot();
    // A later opener that sets no word of its own opens a plain window.
    args_.Action.clear();
}

void FrmReportClone::releaseSlot()
{
    if (slotId_ <= 0) return;
    try {
        reports::ReleaseReportSlot(use_->connection(), slotId_);
    } catch (const DbError&) {
        // Closing goes on; a slot left behind is cleared once this program is gone.
    }
    slotId_ = 0;
    --openWindows;
}

void FrmReportClone::buildControls()
{
    setWindowTitle(QStringLiteral("综合报表"));
    resize(form_ == Form::Child ? 708 : 784, 490);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("ToolBar"));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar_->setIconSize(QSize(16, 16));
    // Each button with the picture of its image key; the bill forms' pictures serve where they
    // show the same thing under another name.
    const auto add = [this](const QString& key, const QString& caption, const QString& tip, const char* image) {
        QAction* a = toolBar_->addAction(caption);
        a->setObjectName(key);
        a->setData(key);
        if (!tip.isEmpty()) a->setToolTip(tip);
        const QString imageKey = QString::fromLatin1(image);
        static const QHash<QString, QString> shared{
            {QStringLiteral("print"), QStringLiteral("printer")}, {QStringLiteral("form"), QStringLiteral("page")},
            {QStringLiteral("exit"), QStringLiteral("close")}};
        a->setIcon(billform::ToolbarIcon(shared.value(imageKey, imageKey)));
        a->setProperty("imageKey", imageKey);
        connect(a, &QAction::triggered, this, [this, a] { runCommand(a->data().toString()); });
        return a;
    };
    const bool child = form_ == Form::Child;
    toolBar_->addSeparator();
    add(S("期间"), S("  期间 "), S("报表设置"), "new");
    add(S("条件"), S(" 条件"), {}, "preview");
    add(S("打印"), S(" 打印 "), S("打印报表"), "print");
    add(S("预览"), S("预览"), S("打印预览报表"), "preview");
    add(S("PDF"), S("PDF"), S("报表输出为PDF文件"), "");
    add(S("打印设置"), S("页面"), S("打印页面设置"), "form");
    toolBar_->addSeparator();
    add(S("导出"), S("导出"), child ? S("报表数据导出到EXCEL") : S("报表导出到EXCEL"), "export");
    for (const auto& [key, image] : {std::pair{"剪切", "cut"}, {"复制", "copy"}, {"粘贴", "paste"}})
        add(S(key), S(key), {}, image)->setVisible(child);
    toolBar_->addSeparator();
    add(S("调阅"), S("调阅"), S("查看原始单据"), "locate");
    add(kPick, kPick, {}, "")->setVisible(false);
    add(S("设置"), S("设置"), {}, "filter");
    add(S("刷新"), S("刷新"), S("刷新报表"), "refresh");
    toolBar_->addSeparator();
    add(S("关闭"), S("关闭"), S("关闭"), "exit");
    layout->addWidget(toolBar_);

    lblBT_ = new QLabel(QStringLiteral("综合报表"), this);
    lblBT_->setObjectName(QStringLiteral("lblBT"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(18);
    font.setBold(true);
    font.setUnderline(true);
    lblBT_->setFont(font);
    lblBT_->setAlignment(Qt::AlignCenter);
    lblBT_->setMinimumHeight(48);
    layout->addWidget(lblBT_);

    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("FlexGrid1"));
    InstallGridWheelPaging(grid_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->setDefaultSectionSize(22);
    grid_->verticalHeader()->hide();
    // A stored column width shows as stored, however narrow.
    grid_->horizontalHeader()->setMinimumSectionSize(1);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] {
        runCommand(action_ == kReverse ? kReverse : action_ == kPick ? kPick : QStringLiteral("调阅"));
    });
    layout->addWidget(grid_, 1);
}

bool FrmReportClone::load()
{
    args_.Mode = args_.Mode.trimmed().toUpper();
    args_.ReportId = args_.ReportId.trimmed();
    ownId_ = schemeId_ = int(std::lround(Decimal::leadingNumber(args_.ReportId).raw() / double(Decimal::Scale)));
    context_ = reports::ReportContextFromSettings(ownId_);
    context_.tableKey = args_.TableKey;
    context_.filter = args_.Filter.trimmed();
    context_.filterValues = args_.FilterValues;
    args_.Filter.clear();
    args_.FilterValues.clear();
    action_ = args_.Action;

    const auto fail = [this](const QString& message) {
        if (!message.isEmpty()) ui::ShowCritical(message, kTitle);
        args_.Mode = QStringLiteral("ERROR");
        return false;
    };
    use_ = std::make_unique<AisUse>(false);
    if (!use_->ok()) return fail(QStringLiteral("打开帐套数据库失败！\r\n") + use_->error());
    if (form_ == Form::Child && !HasRight(QStringLiteral("RP") + QString::number(ownId_), G().OperatorRights))
        return fail(NoRightText(QStringLiteral("使用本报表")));
    // What the opener passed is checked before anything is claimed: it is the opener's fault.
    if (const QString refusal = reports::CheckReportRequest(context_.tableKey, context_.filter, context_.filterValues);
        !refusal.isEmpty())
        return fail(refusal);
    const QString noSlot = QStringLiteral("没有足够的资源再运行报表程序。");
    if (openWindows >= kWindowsPerProgram) return fail(noSlot);
    try {
        slotId_ = reports::ClaimReportSlot(use_->connection(), G().PosNo);
        printSettings_ = LoadPrintSettings(use_->connection(), QString::number(ownId_));
    } catch (const DbError& e) {
        // An unexpected failure: the step's message (none here), a line break and the error.
        return fail(QStringLiteral("\r\n") + e.description());
    }
    if (slotId_ == 0) return fail(noSlot);
    ++openWindows;

    if (action_ == kReverse) {
        QAction* a = toolBar_->findChild<QAction*>(QStringLiteral("调阅"));
        a->setText(kReverse);
        a->setToolTip(QStringLiteral("反结帐前台宾客结帐单"));
        a->setObjectName(kReverse);
        a->setData(kReverse);
        captionSuffix_ = kReverse;
    } else if (action_ == kPick) {
        captionSuffix_ = args_.Caption;
    }

    if (args_.Mode == u"SETUP") {
        if (!openWizard(false)) return fail({});
    } else if (args_.Mode == u"BROWSER") {
        // Until the report is built: its message, then the designer; a cancelled designer closes.
        for (;;) {
            QString error;
            if (refreshReport(error)) break;
            if (!error.isEmpty()) ui::MsgBox(error, ui::Buttons::Ok, ui::Icon::Information, kWizardTitle);
            if (!openWizard(false, false)) return fail({});
        }
    }
    // The title is the report's once one was built; a window that runs none keeps its caption.
    return true;
}

void FrmReportClone::setTitle()
{
    QString title = query_ && !query_->title.isEmpty() ? query_->title : QStringLiteral("综合查询");
    if (!captionSuffix_.isEmpty()) title += QStringLiteral("（") + captionSuffix_ + QStringLiteral("）");
    lblBT_->setText(title);
    setWindowTitle(title);
}

bool FrmReportClone::refreshReport(QString& error)
{
    const std::shared_ptr<void> working = Working(this, QStringLiteral("正在生成报表数据....."));
    // The back office's window says that it works while the report is built.
    std::optional<ui::WaitScope> wait;
    if (form_ == Form::Child) wait.emplace(QStringLiteral("正在生成报表数据，请稍等..."));
    reports::ReportContext k = context_;
    k.schemeId = schemeId_;
    // Money in the decimals the settings give now, changed since the window opened or not.
    reports::ReadMoneyDecimals(k);
    std::optional<reports::ReportQuery> q;
    Recordset rows;
    try {
        // The report's print settings first of all, as they are stored now (a private copy prints
        // with those of the report it copies).
        printSettings_ = LoadPrintSettings(use_->connection(), QString::number(ownId_));
        q = reports::BuildReportQuery(use_->connection(), k, error);
        if (!q) return false;
        rows = reports::RunReport(use_->connection(), *q);
    } catch (const DbError& e) {
        error = q ? QStringLiteral("查询方案条件或输出字段太复杂。请重新对本查询方案表进行设置？\r\n错误号：%1    错误信息：%2")
                        .arg(e.nativeCode(), e.description())
                  : kRefreshFailed;
        return false;
    } catch (const DecimalRangeError&) {  // a condition's number beyond every amount
        error = kRefreshFailed + QStringLiteral("\r\n") + DecimalRangeError::message();
        return false;
    }
    query_ = std::move(q);
    rows_ = std::move(rows);
    setTitle();
    fillGrid(false);
    return true;
}

void FrmReportClone::refreshOrShow()
{
    QString error;
    if (!refreshReport(error) && !error.isEmpty()) ui::MsgBox(error, ui::Buttons::Ok, ui::Icon::Information, kWizardTitle);
}

// 刷新: the same statement again, the grid and its totals filled anew.
void FrmReportClone::requery()
{
    if (!query_) return ui::MsgBox(kRefreshFailed, ui::Buttons::Ok, ui::Icon::Information, kWizardTitle), void();
    const std::shared_ptr<void> working = Working(this, QStringLiteral("正在生成报表数据....."));
    try {
        rows_ = reports::RunReport(use_->connection(), *query_);
    } catch (const DbError& e) {
        ui::MsgBox(kRefreshFailed, ui::Buttons::Ok, ui::Icon::Information, kWizardTitle);
        return;
    }
    fillGrid(true);
}

void FrmReportClone::fillGrid(bool refresh)
{
    const QVector<reports::ReportColumn>& cols = query_->columns;
    const int keep = refresh ? grid_->currentRow() : 0;
    totals_ = reports::ReportTotals(*query_, rows_);
    grid_->setUpdatesEnabled(false);
    grid_->clear();
    grid_->setColumnCount(int(cols.size()));
    QStringList captions;
    for (const reports::ReportColumn& c : cols) captions << c.caption;
    grid_->setHorizontalHeaderLabels(captions);
    // The column-title row is as high as the definition stores it, lower than its natural height too.
    if (query_->rowHeight > 0) grid_->horizontalHeader()->setFixedHeight(pixelsOf(query_->rowHeight, grid_));
    // A report built anew takes its columns' widths; 刷新 leaves them as the user has set them.
    for (int c = 0; c < cols.size() && !refresh; ++c) {
        grid_->setColumnHidden(c, cols[c].width <= 0);
        if (cols[c].width > 0) grid_->setColumnWidth(c, pixelsOf(cols[c].width, grid_));
    }

    dataRows_ = rows_.rowCount();
    // A blank row and the totals row follow the data when some column is summed.
    hasTotals_ = dataRows_ > 0 && std::any_of(cols.begin(), cols.end(), [](const auto& c) { return c.total; });
    grid_->setRowCount(dataRows_ == 0 ? 1 : dataRows_ + (hasTotals_ ? 2 : 0));

    // Numbers stand right, dates and flags centred, texts left; a column of another code (periods
    // and bill numbers among them) as its values go, numbers right and texts left. A column whose
    // total is shown stands right.
    const auto alignment = [&](int c, const QVariant& value) -> Qt::Alignment {
        const int type = cols[c].type;
        if (FieldType::isNumeric(type) || (cols[c].total && totals_.value(c))) return Qt::AlignRight | Qt::AlignVCenter;
        if (type == FieldType::Boolean || type == FieldType::Date) return Qt::AlignCenter;
        if (type != FieldType::VarWChar && (value.metaType() == QMetaType::fromType<Decimal>() || value.typeId() == QMetaType::Int ||
                                            value.typeId() == QMetaType::LongLong))
            return Qt::AlignRight | Qt::AlignVCenter;
        return Qt::AlignLeft | Qt::AlignVCenter;
    };
    for (int r = 0; r < dataRows_; ++r)
        for (int c = 0; c < cols.size(); ++c) {
            auto* item = new QTableWidgetItem(reports::FormatReportValue(rows_.at(r, c), cols[c].type, cols[c].decimals));
            item->setTextAlignment(alignment(c, rows_.at(r, c)));
            grid_->setItem(r, c, item);
        }
    const auto highlight = [&](int row) {
        for (int c = 0; c < cols.size(); ++c) {
            if (!grid_->item(row, c)) grid_->setItem(row, c, new QTableWidgetItem);
            grid_->item(row, c)->setBackground(kHighlight);
        }
    };
    if (dataRows_ == 0) {
        highlight(0);
    } else if (hasTotals_) {
        const QString moneyFormat = GetAisSetting(QStringLiteral("FCurrencyFormat")).toString();
        const int row = dataRows_ + 1;
        highlight(row);
        for (int c = 0; c < cols.size(); ++c) {
            QTableWidgetItem* item = grid_->item(row, c);
            if (cols[c].total && totals_.value(c)) {
                // Money totals in the account set's money format; without one, and in the other
                // columns, the plain number.
                const std::optional<QString> money =
                    cols[c].type == FieldType::Currency ? FormatMoney(*totals_[c], moneyFormat) : std::nullopt;
                item->setText(money ? *money : totals_[c]->toString());
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            } else if (c == 0 && !cols[c].total) {
                item->setText(QStringLiteral("合计"));
                item->setTextAlignment(Qt::AlignCenter);
            }
        }
    }
    // 刷新 keeps the row current, else the first; a report built anew stands on its totals row when
    // it has one, else on its first (or single empty) row, selected across all columns.
    if (refresh) {
        grid_->selectRow(dataRows_ > 0 && keep >= 0 && keep < dataRows_ ? keep : 0);
    } else {
        // The report shows from its first row on, however far down the row it stands on is.
        const bool autoScroll = grid_->hasAutoScroll();
        grid_->setAutoScroll(false);
        grid_->selectRow(hasTotals_ ? dataRows_ + 1 : 0);
        grid_->setAutoScroll(autoScroll);
        grid_->scrollToTop();
    }
    grid_->setUpdatesEnabled(true);
}

void FrmReportClone::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        runCommand(QStringLiteral("关闭"));
        return;
    }
    QDialog::keyPressEvent(event);
}

bool FrmReportClone::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) grid_->setFocus();
    return QDialog::event(event);
}

void FrmReportClone::closeWindow()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else if (form_ == Form::Child) close();
    else reject();
}

void FrmReportClone::runCommand(const QString& key)
{
    if (key == u"关闭") closeWindow();
    else if (key == u"刷新") requery();
    else if (key == u"期间") choosePeriod();
    else if (key == u"条件") openWizard(true);
    else if (key == u"设置") openWizard(false);
    else if (key == u"打印") editPrintSettings(QString(), true);
    else if (key == u"打印设置") editPrintSettings(QStringLiteral("2"), false);
    else if (key == u"预览" || key == u"PDF") printReport(key);
    else if (key == u"导出") exportReport();
    else if (key == u"调阅") openRowBill();
    else if (key == kPick) pickBill();
    else if (key == kReverse) reverseCheckout();
}

void FrmReportClone::choosePeriod()
{
    reports::PeriodSelectArgs a;
    a.Period = QString::number(context_.period);
    a.Compare = context_.periodCompare;
    if (!reports::OpenPeriodSelect(a, this)) return;
    context_.period = a.Period.toInt();
    context_.periodCompare = a.Compare;
    refreshOrShow();
}

// The query wizard on the definition shown; its 确定 stores the changed definition under the
// window's slot, which the window shows from then on (run at once with `refresh`). False when it
// was cancelled or refused.
bool FrmReportClone::openWizard(bool conditions, bool refresh)
{
    reports::QueryWizardArgs a;
    a.ReportId = QString::number(schemeId_);
    a.SlotId = QString::number(slotId_);
    a.SaveId = QString::number(ownId_);
    a.TableKey = args_.TableKey;
    a.TableKey2 = args_.TableKey2;
    if (conditions) a.Mode = QStringLiteral("Condition");
    if (reports::OpenQueryWizard(a, this) != u"OK") return false;
    schemeId_ = slotId_;
    if (refresh) refreshOrShow();
    return true;
}

bool FrmReportClone::currentDataRow(int& row) const
{
    row = grid_->currentRow();
    return query_ && row >= 0 && row < dataRows_;
}

reports::ReportBillKey FrmReportClone::rowBillKey(int row) const
{
    QStringList fields, cells;
    for (int c = 0; c < query_->columns.size(); ++c) {
        fields << query_->columns[c].field;
        cells << (grid_->item(row, c) ? grid_->item(row, c)->text() : QString());
    }
    return reports::ReadBillKey(fields, cells);
}

void FrmReportClone::refuse(const QString& text) { ui::ShowCritical(text + QStringLiteral("\r\n"), windowTitle()); }

void FrmReportClone::openRowBill()
{
    int row = 0;
    if (!currentDataRow(row)) return;
    const QString key = query_->tableKey;
    if (key == u"IC班次") {
        // The shift behind the row, by its id.
        for (int c = 0; c < query_->columns.size(); ++c)
            if (query_->columns[c].field.toUpper() == u"班次ID") {
                OpenReportBill(key, {}, {}, grid_->item(row, c) ? grid_->item(row, c)->text() : QString(), this);
                return;
            }
        return;
    }
    const reports::ReportBillKey bill = rowBillKey(row);
    const std::optional<QString> kind = ReportBillKindName(key, bill.group);
    // A word that names no bill of the key's form is refused, never opened as some other kind.
    if (!kind) return refuse(QStringLiteral("调入单据失败！\r\n单字“") + bill.group + QStringLiteral("”不是本报表可调阅的单据。"));
    // A key whose rows open no bill form (JRJC, tables of no bills) does nothing.
    if (!kind->isEmpty()) OpenReportBill(key, QString::number(bill.period), bill.group, bill.num, this);
}

void FrmReportClone::pickBill()
{
    int row = 0;
    if (!currentDataRow(row)) return;
    const reports::ReportBillKey key = rowBillKey(row);
    if (!key.complete()) return refuse(QStringLiteral("选择单据报表中无期间、单字、单号列，无法进行操作！"));
    args_.Caption = reports::BillKeyCaption(key);
    closeWindow();
}

void FrmReportClone::reverseCheckout()
{
    if (!query_ || query_->tableKey != u"SALES")
        return refuse(QStringLiteral("选择记录不是结帐单，不能使用［反结帐］功能！"));
    int row = 0;
    if (!currentDataRow(row)) return;
    const reports::ReportBillKey key = rowBillKey(row);
    if (!key.complete()) return refuse(QStringLiteral("选择单据报表中无期间、单字、单号列，无法进行操作！"));
    if (key.group != u"消费") return refuse(QStringLiteral("只有顾客结帐单才能［反结帐］！"));
    if (GetAisSetting(QStringLiteral("FCurrPeriod")).toInt() != key.period)
        return refuse(QStringLiteral("只有本会计期间的顾客结帐单才能［反结帐］！"));
    OpenReverseCheckout(QString::number(key.period), key.group, key.num, this);
    // The bill form has closed (or refused): the report shows the data as it now stands.
    requery();
}

void FrmReportClone::editPrintSettings(const QString& page, bool thenPrint)
{
    const bool ok = print::OpenPrintSetup(printSettings_, QString::number(ownId_), page);
    if (ok && thenPrint) printReport(QStringLiteral("打印"));
}

void FrmReportClone::printReport(const QString& mode)
{
    if (!reports::IsPlainReportStyle(printSettings_))
        return ui::ShowInfo(QStringLiteral("指定报表打印模式不存在！"), QStringLiteral("报表打印"));
    if (!query_) return ui::ShowCritical(QStringLiteral("报表没有打开！"), QStringLiteral("报表打印"));
    const std::optional<print::JobOptions> options = reports::ReportPrintOutput(mode, lblBT_->text());
    if (!options) return;
    // Without a printer neither the print nor the preview is laid out (a PDF needs none).
    if (options->output != print::PageOutput::Pdf && !print::PrinterInstalled())
        return ui::ShowCritical(QStringLiteral("系统未安装打印机！"), QStringLiteral("设置打印机"));
    reports::ReportPrintData data = reports::ReportPrintHead(lblBT_->text());
    // The column titles stand in a row as high as the grid's header row, 7 mm without one, and the
    // rows as high as XJ1 makes them, whatever their texts.
    data.headerHeight = query_->rowHeight > 0 ? query_->rowHeight : 397;
    data.rowsAsSet = true;
    // A row's field box reaches 10 twips below its cell where the text fits, and the rows keep that apart.
    data.rowAllowance = 10;
    // The columns print as wide as the grid shows them for each point of the grid's font, at the
    // size of the column titles; a hidden one not at all.
    const double twipsPerPixel = 1440.0 / std::max(1, logicalDpiX());
    const double gridPoints = grid_->font().pointSizeF() > 0 ? grid_->font().pointSizeF() : 9.0;
    for (int c = 0; c < query_->columns.size(); ++c) {
        const int type = query_->columns[c].type;
        data.captions << query_->columns[c].caption;
        data.widths << (grid_->isColumnHidden(c) ? 0
                                                  : reports::ReportPrintWidth(grid_->columnWidth(c) * twipsPerPixel / gridPoints,
                                                                              printSettings_));
        data.rightAligned << FieldType::isNumeric(type);
        data.centred << (type == FieldType::Date);
    }
    const auto texts = [this](int row) {
        QStringList cells;
        for (int c = 0; c < grid_->columnCount(); ++c) cells << (grid_->item(row, c) ? grid_->item(row, c)->text() : QString());
        return cells;
    };
    for (int r = 0; r < dataRows_; ++r) data.rows << texts(r);
    if (hasTotals_) data.totals = texts(dataRows_ + 1);
    // The hourglass stands while the pages are laid out; the output (a modal preview) finds "就绪".
    const std::shared_ptr<void> working = Working(this, QStringLiteral("正在生成打印数据....."));
    data.laidOut = [this] { SetStatusText(QStringLiteral("就绪"), this); };
    reports::ReportPrintRefusal refused;
    if (reports::PrintReportPages(data, printSettings_, *options, &refused)) return;
    // A layout that cannot be made (a column past the template's slots, a table past its edge)
    // says why in the report's words; a print that fails is put down to the paper.
    if (!refused.layout.isEmpty())
        ui::MsgBox(kRefreshFailed + QStringLiteral("\r\n") + refused.layout, ui::Buttons::Ok, ui::Icon::Information,
                   QStringLiteral("报表"));
    else
        reports::ReportPrintFailed(refused, *options);
}

void FrmReportClone::exportReport()
{
    const std::shared_ptr<void> working = Working(this, {});
    if (!query_) return ui::ShowCritical(QStringLiteral("报表没有打开！\r\n"), QStringLiteral("报表导出"));
    const std::optional<QString> path = AskExportFileName(FileNameOfTitle(query_->title));
    if (!path) return;
    QStringList captions;
    for (const reports::ReportColumn& c : query_->columns)
        captions << c.caption << c.field << QString::number(c.type) << QString::number(c.width) << QString();
    SetStatusText(QStringLiteral("正在报表导出数据....."), this, MousePointer::Hourglass);
    std::optional<ui::WaitScope> wait(std::in_place, QStringLiteral("正在进行数据导出，请稍等......"));
    const bool written = ExportToExcel(*path, rows_, query_->title, captions);
    wait.reset();
    if (written) ui::MsgBox(QStringLiteral("报表导出完成。"));
}

FrmReportClone* OpenReportChildWindow(const QString& mode, int reportId)
{
    // Each child window keeps its own record for as long as it lives.
    auto args = std::make_shared<ReportArgs>();
    args->Mode = mode;
    args->ReportId = QString::number(reportId);
    auto* window = new FrmReportClone(*args, nullptr, FrmReportClone::Form::Child);
    QObject::connect(window, &QObject::destroyed, [args] {});
    if (!window->load()) {
        delete window;
        return nullptr;
    }
    QWidget* main = dynamic_cast<QWidget*>(MainForm());
    if (QMdiArea* area = main ? main->findChild<QMdiArea*>() : nullptr) {
        QMdiSubWindow* sub = area->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->resize(window->size());
        sub->show();
        area->setActiveSubWindow(sub);
    } else {
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    }
    window->grid()->setFocus();
    return window;
}

void InstallReportWindow(bool backOffice)
{
    SetReportWindowOpener([](ReportArgs& args, QWidget* parent) {
        FrmReportClone window(args, parent);
        if (!window.load()) return;
        if (args.At) {
            window.resize(window.size() + args.Grow);
            window.move(*args.At);
        }
        ui::ShowModal(window);
    });
    if (!backOffice) return;
    SetReportChildOpener([](const QString& mode, int reportId) { return OpenReportChildWindow(mode, reportId) != nullptr; });
    RegisterCommand(QStringLiteral("报表中心"), [](const QString& parameter) {
        OpenReportChildWindow(QStringLiteral("BROWSER"), ReportIdParameter(parameter).toInt());
        return QString();
    });
}

} // namespace salon
