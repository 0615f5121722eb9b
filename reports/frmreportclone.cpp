#include "frmreportclone.h"

#include "catalog.h"
#include "dlgprnsetup.h"
#include "entryfields.h"
#include "export.h"
#include "globals.h"
#include "params.h"
#include "printsettings.h"
#include "reportprint.h"
#include "settings.h"
#include "uiseam.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace salon {

namespace {

const QString kTitle = QStringLiteral("数据报表");
const QString kReverse = QStringLiteral("反结帐");
const QString kPick = QStringLiteral("选择单据");
const QColor kHighlight(0xDB, 0xDF, 0xFD);

// Characters a file name cannot hold, taken out of the proposed export name.
QString fileNameOf(QString title)
{
    title.replace(u'\\', u'-').replace(u'/', u'_').replace(u'|', u'_');
    for (const QChar ch : QStringLiteral(":*?<>\"")) title.remove(ch);
    return title.trimmed();
}

} // namespace

FrmReportClone::FrmReportClone(ReportArgs& args, QWidget* parent) : QDialog(parent), args_(args)
{
    setObjectName(QStringLiteral("FrmReportClone"));
    buildControls();
}

FrmReportClone::~FrmReportClone()
{
    // In the reverse-checkout mode the board that set the word clears it itself.
    if (action_ != kReverse) args_.Action.clear();
}

void FrmReportClone::buildControls()
{
    setWindowTitle(QStringLiteral("综合报表"));
    resize(1000, 600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("ToolBar"));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto add = [this](const QString& key, const QString& caption, const QString& tip) {
        QAction* a = toolBar_->addAction(caption);
        a->setObjectName(key);
        a->setData(key);
        if (!tip.isEmpty()) a->setToolTip(tip);
        connect(a, &QAction::triggered, this, [this, a] { runCommand(a->data().toString()); });
        return a;
    };
    add(QStringLiteral("打印"), QStringLiteral(" 打印 "), QStringLiteral("打印报表"));
    add(QStringLiteral("预览"), QStringLiteral("预览"), QStringLiteral("打印预览报表"));
    add(QStringLiteral("PDF"), QStringLiteral("PDF"), QStringLiteral("报表输出为PDF文件"));
    add(QStringLiteral("打印设置"), QStringLiteral("页面"), QStringLiteral("打印页面设置"));
    toolBar_->addSeparator();
    add(QStringLiteral("导出"), QStringLiteral("导出"), QStringLiteral("报表导出到EXCEL"));
    toolBar_->addSeparator();
    add(QStringLiteral("调阅"), QStringLiteral("调阅"), QStringLiteral("查看原始单据"));
    add(kPick, kPick, {})->setVisible(false);
    add(QStringLiteral("刷新"), QStringLiteral("刷新"), QStringLiteral("刷新报表"));
    toolBar_->addSeparator();
    add(QStringLiteral("关闭"), QStringLiteral("关闭"), QStringLiteral("关闭"));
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
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] {
        runCommand(action_ == kReverse ? kReverse : action_ == kPick ? kPick : QStringLiteral("调阅"));
    });
    layout->addWidget(grid_, 1);
}

bool FrmReportClone::load()
{
    args_.Mode = args_.Mode.trimmed().toUpper();
    args_.ReportId = args_.ReportId.trimmed();
    filter_ = args_.Filter.trimmed();
    filterValues_ = args_.FilterValues;
    args_.Filter.clear();
    args_.FilterValues.clear();
    reportId_ = int(std::lround(Decimal::leadingNumber(args_.ReportId).raw() / double(Decimal::Scale)));
    action_ = args_.Action;

    const auto fail = [this](const QString& message) {
        if (!message.isEmpty()) ui::ShowCritical(message, kTitle);
        args_.Mode = QStringLiteral("ERROR");
        return false;
    };
    use_ = std::make_unique<AisUse>(false);
    if (!use_->ok()) return fail(QStringLiteral("打开帐套数据库失败！\r\n") + use_->error());
    // Only the two reports of the system's own rights are guarded here; the forms that open the
    // others have tested their own rights.
    if ((reportId_ == 9999 || reportId_ == 8888) && !HasRight(QStringLiteral("RP") + QString::number(reportId_), G().OperatorRights))
        return fail(NoRightText(QStringLiteral("使用本报表")));
    currentPeriod_ = GetAisSetting(QStringLiteral("FCurrPeriod")).toInt();
    try {
        printSettings_ = print::LoadPrintSettings(use_->connection(), QString::number(reportId_));
    } catch (const DbError&) {
        printSettings_.clear();
    }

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

    if (args_.Mode == u"BROWSER") {
        QString error;
        if (!refreshReport(error)) return fail(error);
    } else {
        // A window opened without running its report: the request is still checked now.
        QString error;
        const reports::ReportRequest request{reportId_, args_.TableKey, filter_, filterValues_, currentPeriod_};
        if (!reports::BuildReportQuery(use_->connection(), request, error)) return fail(error);
        setTitle();
    }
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
    const reports::ReportRequest request{reportId_, args_.TableKey, filter_, filterValues_, currentPeriod_};
    std::optional<reports::ReportQuery> q = reports::BuildReportQuery(use_->connection(), request, error);
    if (!q) return false;
    QVector<std::optional<Decimal>> totals;
    try {
        rows_ = reports::RunReport(use_->connection(), *q);
        totals = reports::ReportTotals(use_->connection(), *q);
    } catch (const DbError& e) {
        error = QStringLiteral("程序在执行刷新过程中发生错误！\r\n") + e.description();
        return false;
    }
    query_ = std::move(q);
    setTitle();
    fillGrid(totals);
    return true;
}

void FrmReportClone::refreshOrShow()
{
    QString error;
    if (!refreshReport(error)) ui::MsgBox(error, ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("查询导向"));
}

void FrmReportClone::fillGrid(const QVector<std::optional<Decimal>>& totals)
{
    const QVector<reports::ReportColumn>& cols = query_->columns;
    const int keep = grid_->currentRow();
    grid_->setUpdatesEnabled(false);
    grid_->clear();
    grid_->setColumnCount(int(cols.size()));
    QStringList captions;
    for (const reports::ReportColumn& c : cols) captions << c.caption;
    grid_->setHorizontalHeaderLabels(captions);
    const int charWidth = grid_->fontMetrics().horizontalAdvance(QStringLiteral("0"));
    for (int c = 0; c < cols.size(); ++c) grid_->setColumnWidth(c, std::max(4, cols[c].chars) * charWidth + 8);

    dataRows_ = rows_.rowCount();
    // A blank row and the totals row follow the data when some column is summed.
    hasTotals_ = dataRows_ > 0 && std::any_of(cols.begin(), cols.end(), [](const auto& c) { return c.total; });
    grid_->setRowCount(dataRows_ == 0 ? 1 : dataRows_ + (hasTotals_ ? 2 : 0));

    const auto alignment = [](int type) -> Qt::Alignment {
        if (FieldType::isNumeric(type)) return Qt::AlignRight | Qt::AlignVCenter;
        if (type == FieldType::Boolean || type == FieldType::Date) return Qt::AlignCenter;
        return Qt::AlignLeft | Qt::AlignVCenter;
    };
    for (int r = 0; r < dataRows_; ++r)
        for (int c = 0; c < cols.size(); ++c) {
            auto* item = new QTableWidgetItem(reports::FormatReportValue(rows_.at(r, c), cols[c].type));
            item->setTextAlignment(alignment(cols[c].type));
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
        const int row = dataRows_ + 1;
        highlight(row);
        for (int c = 0; c < cols.size(); ++c) {
            QTableWidgetItem* item = grid_->item(row, c);
            if (cols[c].total && totals.value(c)) {
                item->setText(reports::FormatReportValue(totals[c]->toVariant(), cols[c].type));
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            } else if (c == 0) {
                item->setText(QStringLiteral("合计"));
                item->setTextAlignment(Qt::AlignCenter);
            }
        }
    }
    if (dataRows_ > 0) grid_->selectRow(keep >= 0 && keep < dataRows_ ? keep : 0);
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

void FrmReportClone::runCommand(const QString& key)
{
    if (key == u"关闭") reject();
    else if (key == u"刷新") refreshOrShow();
    else if (key == u"打印") editPrintSettings(QString(), true);
    else if (key == u"打印设置") editPrintSettings(QStringLiteral("2"), false);
    else if (key == u"预览" || key == u"PDF") printReport(key);
    else if (key == u"导出") exportReport();
    else if (key == u"调阅") openRowBill();
    else if (key == kPick) pickBill();
    else if (key == kReverse) reverseCheckout();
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

void FrmReportClone::refuse(const QString& text) { ui::ShowCritical(text, windowTitle()); }

void FrmReportClone::openRowBill()
{
    int row = 0;
    if (!currentDataRow(row)) return;
    const reports::ReportBillKey key = rowBillKey(row);
    if (!OpenReportBill(query_->tableKey, QString::number(key.period), key.group, key.num, this))
        ui::ShowInfo(QStringLiteral("本报表没有可调阅的原始单据。"), windowTitle());
}

void FrmReportClone::pickBill()
{
    int row = 0;
    if (!currentDataRow(row)) return;
    const reports::ReportBillKey key = rowBillKey(row);
    if (!key.complete()) return refuse(QStringLiteral("选择单据报表中无期间、单字、单号列，无法进行操作！"));
    args_.Caption = reports::BillKeyCaption(key);
    accept();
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
    refreshOrShow();
}

void FrmReportClone::editPrintSettings(const QString& page, bool thenPrint)
{
    const bool ok = print::OpenPrintSetup(printSettings_, QString::number(reportId_), page);
    if (ok && thenPrint) printReport(QStringLiteral("打印"));
}

void FrmReportClone::printReport(const QString& mode)
{
    if (!query_) return ui::ShowCritical(QStringLiteral("报表没有打开！"), QStringLiteral("报表打印"));
    if (!reports::IsPlainReportStyle(printSettings_))
        return ui::ShowInfo(QStringLiteral("指定报表打印模式不存在！"), QStringLiteral("报表打印"));
    print::JobOptions options;
    if (mode == u"预览") {
        options.output = print::PageOutput::Preview;
    } else if (mode == u"PDF") {
        const std::optional<QString> file =
            ui::SaveFileName(QStringLiteral("另存为"), fileNameOf(lblBT_->text()) + QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)"));
        if (!file || file->trimmed().isEmpty()) return;
        options.output = print::PageOutput::Pdf;
        options.pdfFile = *file;
    }
    reports::ReportPrintData data;
    data.title = lblBT_->text();
    data.company = GetAisSetting(QStringLiteral("FPrjName")).toString();
    data.operatorName = G().OperatorName;
    data.date = print::PrintNow().date();
    const double twipsPerPixel = 1440.0 / std::max(1, logicalDpiX());
    for (int c = 0; c < query_->columns.size(); ++c) {
        data.captions << query_->columns[c].caption;
        data.widths << int(std::lround(grid_->columnWidth(c) * twipsPerPixel));
        data.rightAligned << FieldType::isNumeric(query_->columns[c].type);
    }
    const auto texts = [this](int row) {
        QStringList cells;
        for (int c = 0; c < grid_->columnCount(); ++c) cells << (grid_->item(row, c) ? grid_->item(row, c)->text() : QString());
        return cells;
    };
    for (int r = 0; r < dataRows_; ++r) data.rows << texts(r);
    if (hasTotals_) data.totals = texts(dataRows_ + 1);
    reports::PrintReportPages(data, printSettings_, options);
}

void FrmReportClone::exportReport()
{
    if (!query_) return ui::ShowCritical(QStringLiteral("报表没有打开！"), QStringLiteral("报表导出"));
    const std::optional<QString> path = AskExportFileName(fileNameOf(query_->title));
    if (!path) return;
    QStringList captions;
    for (const reports::ReportColumn& c : query_->columns)
        captions << c.caption << c.field << QString::number(c.type) << QString::number(c.chars) << QString();
    if (ExportToExcel(*path, rows_, query_->title, captions)) ui::MsgBox(QStringLiteral("报表导出完成。"));
}

void InstallReportWindow()
{
    SetReportWindowOpener([](ReportArgs& args, QWidget* parent) {
        FrmReportClone window(args, parent);
        if (window.load()) ui::ShowModal(window);
    });
}

} // namespace salon
