/*
 * Keeps one dialog callback and one shared argument record, and forwards each opening to the
 * callback.
 */
#include "recorddialogargs.h"

#include "uiseam.h"

namespace salon {

namespace {
RecordDialogOpener& opener()
{
    // Built on first call, so registration during another file's static initialisation finds it
    // ready.
    static RecordDialogOpener o;
    return o;
}
} // namespace

RecordDialogArgs& RecordDialogArgsRecord()
{
    static RecordDialogArgs args;
    return args;
}

void SetRecordDialogOpener(RecordDialogOpener o) { opener() = std::move(o); }
bool HasRecordDialogOpener() { return bool(opener()); }

void OpenRecordDialog(RecordDialogArgs& args, QWidget* parent)
{
    if (!opener()) {
        ui::MsgBox(QStringLiteral("记录对话框尚未提供。"), ui::Buttons::Ok, ui::Icon::Critical);
        args.Kind = QStringLiteral("ERROR");
        return;
    }
    opener()(args, parent);
}

} // namespace salon
