#include "export.h"

#include "boxes.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace salon {
namespace {

bool fail(const QString& description, int number)
{
    ui::MsgBox(description + QString::number(number));
    return false;
}

lxw_error writeCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const QVariant& v)
{
    if (v.isNull()) return LXW_NO_ERROR;
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return worksheet_write_number(sheet, row, col, v.value<Decimal>().toString().toDouble(), nullptr);
    switch (v.metaType().id()) {
    case QMetaType::Bool: return worksheet_write_boolean(sheet, row, col, v.toBool(), nullptr);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return worksheet_write_number(sheet, row, col, double(v.toLongLong()), nullptr);
    case QMetaType::QByteArray: return LXW_NO_ERROR;  // pictures and other bytes have no cell form
    default: return worksheet_write_string(sheet, row, col, variantText(v).toUtf8().constData(), nullptr);
    }
}

} // namespace

bool ExportToExcel(const QString& path, const Recordset& rows, const QString& title, const QStringList& captions)
{
    const QFileInfo target(path);
    if (target.isDir()) return fail(path + QStringLiteral(": ") + QString::fromStdString(std::generic_category().message(EISDIR)), EISDIR);
    QTemporaryFile temp(target.absoluteFilePath() + QStringLiteral(".XXXXXX.tmp"));
    if (!temp.open()) return fail(temp.errorString(), temp.error());
    temp.close();

    lxw_workbook* book = workbook_new(QFile::encodeName(temp.fileName()).constData());
    if (!book) return fail(QString::fromUtf8(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED)), LXW_ERROR_MEMORY_MALLOC_FAILED);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_error error = LXW_NO_ERROR;
    for (int c = 0; c < rows.columnCount() && !error; ++c)
        error = worksheet_write_string(sheet, 0, lxw_col_t(c), captions.value(5 * c, rows.columnName(c)).toUtf8().constData(), bold);
    for (int r = 0; r < rows.rowCount() && !error; ++r)
        for (int c = 0; c < rows.columnCount() && !error; ++c) error = writeCell(sheet, lxw_row_t(r + 1), lxw_col_t(c), rows.at(r, c));
    const lxw_error closed = workbook_close(book);
    if (!error) error = closed;
    if (error) return fail(QString::fromUtf8(lxw_strerror(error)), error);

    temp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        const int e = errno;
        return fail(QString::fromStdString(std::generic_category().message(e)), e);
    }
    temp.setAutoRemove(false);
    return true;
}

std::optional<QString> AskExportFileName(const QString& proposedName)
{
    auto chosen = ui::SaveFileName(QStringLiteral("另存为"), proposedName, QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (!chosen || chosen->trimmed().isEmpty()) return std::nullopt;
    if (QFileInfo(*chosen).suffix().compare(u"xlsx", Qt::CaseInsensitive) != 0) *chosen += QStringLiteral(".xlsx");
    return chosen;
}

} // namespace salon
