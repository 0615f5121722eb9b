/*
 * Builds .xlsx workbooks with libxlsxwriter from either a Recordset or a GroupedTable. Both
 * exports hand writeWorkbook a lambda that fills the sheet, while writeWorkbook owns the workbook,
 * the temporary file and the final rename. Errors travel as lxw_error values: a fill loop stops at
 * the first one, and writeWorkbook turns it into a message box and a false result. Two further
 * helpers prepare a file name from a title and ask the operator for the target.
 */
#include "export.h"

#include "boxes.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <system_error>

namespace salon {
namespace {

const QString kNoCurrentRecord = QStringLiteral("BOF 或 EOF 中有一个是“真”，或者当前记录已被删除。");
constexpr int kNoCurrentRecordNumber = 3021;

// The result is false in every case, so a caller can show the message and leave with one return
// statement.
bool fail(const QString& description, int number)
{
    ui::MsgBox(description + QString::number(number));
    return false;
}

// A null value succeeds without touching the cell, so its format is not applied there either.
lxw_error writeCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const QVariant& v, lxw_format* format = nullptr)
{
    if (v.isNull()) return LXW_NO_ERROR;
    // Decimal has no built-in type id that could serve as a case label, so it is tested before the
    // switch. It goes through its text to a double, the form in which a sheet stores numbers.
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return worksheet_write_number(sheet, row, col, v.value<Decimal>().toString().toDouble(), format);
    switch (v.metaType().id()) {
    case QMetaType::Bool: return worksheet_write_boolean(sheet, row, col, v.toBool(), format);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return worksheet_write_number(sheet, row, col, double(v.toLongLong()), format);
    case QMetaType::QByteArray: return LXW_NO_ERROR;  // pictures and other bytes have no cell form
    // Whatever has no case above, a double or a date included, becomes the text variantText gives.
    default: return worksheet_write_string(sheet, row, col, variantText(v).toUtf8().constData(), format);
    }
}

// Writes a workbook beside the target through `fill` and puts it in the target's place when it is
// complete; a failure is shown (its description directly followed by its number) and answers false.
bool writeWorkbook(const QString& path, const std::function<lxw_error(lxw_workbook*)>& fill)
{
    const QFileInfo target(path);
    // Checked first, because a rename onto a directory would fail only after the whole workbook
    // had been written.
    if (target.isDir()) return fail(path + QStringLiteral(": ") + QString::fromStdString(std::generic_category().message(EISDIR)), EISDIR);
    // The temporary file lies in the target's own directory, so the rename below stays within one
    // file system. Until auto-removal is switched off, each early return deletes it.
    QTemporaryFile temp(target.absoluteFilePath() + QStringLiteral(".XXXXXX.tmp"));
    if (!temp.open()) return fail(temp.errorString(), temp.error());
    // Closing keeps the file and its unique name; the library opens it again by that name.
    temp.close();

    lxw_workbook* book = workbook_new(QFile::encodeName(temp.fileName()).constData());
    if (!book) return fail(QString::fromUtf8(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED)), LXW_ERROR_MEMORY_MALLOC_FAILED);
    // An error of fill must not skip workbook_close, which also frees the workbook. If both fail,
    // the error of fill is the one shown, as the earlier one.
    lxw_error error = fill(book);
    const lxw_error closed = workbook_close(book);
    if (!error) error = closed;
    if (error) return fail(QString::fromUtf8(lxw_strerror(error)), error);

    // QTemporaryFile creates its file for the owner alone; without this the finished export would
    // stay unreadable to other users.
    temp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // std::rename replaces an existing target under POSIX, whereas QFile::rename refuses when the
    // target exists.
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        // errno is copied at once, since building the message may change it.
        const int e = errno;
        return fail(QString::fromStdString(std::generic_category().message(e)), e);
    }
    // The temporary name is gone after the rename, so the destructor must not try to delete it.
    temp.setAutoRemove(false);
    return true;
}

// A sheet name as the format allows it: at most 31 characters, none of []:*?/\ .
QByteArray sheetName(QString name)
{
    for (const QChar ch : QStringLiteral("[]:*?/\\")) name.replace(ch, u'_');
    // The cut comes before the conversion to UTF-8, so it counts characters and cannot split one
    // into loose bytes.
    return name.trimmed().left(31).toUtf8();
}

} // namespace

bool ExportToExcel(const QString& path, const Recordset& rows, const QString& title, const QStringList& captions)
{
    Q_UNUSED(title);
    // The rows are copied from the first one on: without one there is nothing to move to, and the
    // export fails before anything is written.
    if (rows.rowCount() == 0) return fail(kNoCurrentRecord, kNoCurrentRecordNumber);
    return writeWorkbook(path, [&](lxw_workbook* book) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        lxw_format* bold = workbook_add_format(book);
        format_set_bold(bold);
        lxw_error error = LXW_NO_ERROR;
        // An entry missing from the list falls back to the field name, but an empty entry that is
        // present stays empty. Column 2 reads entry 10.
        for (int c = 0; c < rows.columnCount() && !error; ++c)
            error = worksheet_write_string(sheet, 0, lxw_col_t(c), captions.value(5 * c, rows.columnName(c)).toUtf8().constData(), bold);
        for (int r = 0; r < rows.rowCount() && !error; ++r)
            for (int c = 0; c < rows.columnCount() && !error; ++c) error = writeCell(sheet, lxw_row_t(r + 1), lxw_col_t(c), rows.at(r, c));
        return error;
    });
}

bool ExportGroupedTable(const QString& path, const GroupedTable& table)
{
    return writeWorkbook(path, [&](lxw_workbook* book) {
        const QByteArray name = sheetName(table.sheetName);
        // A name the format still refuses (an apostrophe at either end) gives the default name.
        const bool named = !name.isEmpty() && workbook_validate_sheet_name(book, name.constData()) == LXW_NO_ERROR;
        lxw_worksheet* sheet = workbook_add_worksheet(book, named ? name.constData() : nullptr);
        if (!sheet) return LXW_ERROR_SHEETNAME_ALREADY_USED;
        lxw_format* head = workbook_add_format(book);
        format_set_bold(head);
        format_set_align(head, LXW_ALIGN_CENTER);
        format_set_align(head, LXW_ALIGN_VERTICAL_CENTER);
        const int columns = int(table.captions.size());
        // value() answers an empty string past the end of groups, so a column without an entry
        // counts as single.
        const auto single = [&](int c) { return table.groups.value(c).isEmpty() || table.groups.value(c) == u"ONLY"; };
        lxw_error error = LXW_NO_ERROR;
        // The loop head has no step: each branch moves c on itself, by one column or past a whole
        // group.
        for (int c = 0; c < columns && !error;) {
            const QByteArray caption = table.captions[c].toUtf8();
            if (single(c)) {
                error = worksheet_merge_range(sheet, 0, lxw_col_t(c), 1, lxw_col_t(c), caption.constData(), head);
                ++c;
                continue;
            }
            // With the groups "", "A", "A", "B", the run starting at column 1 ends at 2 and is
            // merged; column 3 is then a group of one. A single cell cannot be merged, so it is
            // written as a plain string.
            int last = c;
            while (last + 1 < columns && table.groups.value(last + 1) == table.groups[c]) ++last;
            const QByteArray group = table.groups[c].toUtf8();
            error = last > c ? worksheet_merge_range(sheet, 0, lxw_col_t(c), 0, lxw_col_t(last), group.constData(), head)
                             : worksheet_write_string(sheet, 0, lxw_col_t(c), group.constData(), head);
            for (int k = c; k <= last && !error; ++k)
                error = worksheet_write_string(sheet, 1, lxw_col_t(k), table.captions[k].toUtf8().constData(), head);
            c = last + 1;
        }
        QVector<lxw_format*> formats(columns, nullptr);
        for (int c = 0; c < columns; ++c) {
            // The format stays null for a column with neither setting, which gives the general
            // format.
            if (table.numberFormats.value(c).isEmpty() && !table.rightAligned.value(c)) continue;
            formats[c] = workbook_add_format(book);
            if (!table.numberFormats.value(c).isEmpty()) format_set_num_format(formats[c], table.numberFormats[c].toUtf8().constData());
            if (table.rightAligned.value(c)) format_set_align(formats[c], LXW_ALIGN_RIGHT);
        }
        // Data starts at index 2, below the two heading rows. A row shorter than the captions
        // yields invalid values, which writeCell skips.
        for (int r = 0; r < table.rows.size() && !error; ++r)
            for (int c = 0; c < columns && !error; ++c)
                error = writeCell(sheet, lxw_row_t(r + 2), lxw_col_t(c), table.rows[r].value(c), formats[c]);
        return error;
    });
}

// Separators are replaced so that the words stay apart, the other characters are dropped: "A/B:
// C?" becomes "A_B C". The result can be empty.
QString FileNameOfTitle(QString title)
{
    title.replace(u'\\', u'-').replace(u'/', u'_').replace(u'|', u'_');
    for (const QChar ch : QStringLiteral(":*?<>\"")) title.remove(ch);
    return title.trimmed();
}

std::optional<QString> AskExportFileName(const QString& proposedName)
{
    auto chosen = ui::SaveFileName(QStringLiteral("另存为"), proposedName, QStringLiteral("Excel 工作簿 (*.xlsx)"));
    // A blank name counts as cancelled.
    if (!chosen || chosen->trimmed().isEmpty()) return std::nullopt;
    // The last suffix is compared without regard to case: "a.XLSX" stays as it is, "a.xls" becomes
    // "a.xls.xlsx".
    if (QFileInfo(*chosen).suffix().compare(u"xlsx", Qt::CaseInsensitive) != 0) *chosen += QStringLiteral(".xlsx");
    return chosen;
}

} // namespace salon
