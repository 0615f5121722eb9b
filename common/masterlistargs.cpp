/*
 * Keeps the installed list window and the shared argument record in function-local statics and
 * forwards each opening request to that window.
 */
#include "masterlistargs.h"

#include "uiseam.h"

namespace salon {

namespace {
MasterListOpener& opener()
{
    // Built on first use, so it exists even if the installer runs during static initialisation.
    static MasterListOpener o;
    return o;
}
} // namespace

MasterListArgs& MasterListArgsRecord()
{
    static MasterListArgs args;
    return args;
}

void SetMasterListOpener(MasterListOpener o) { opener() = std::move(o); }

void OpenMasterList(MasterListArgs& args, QWidget* parent)
{
    if (!opener()) {
        ui::MsgBox(QStringLiteral("资料列表窗口没有安装！"), ui::Buttons::Ok, ui::Icon::Information);
        args.Result = QStringLiteral("ERROR");
        return;
    }
    opener()(args, parent);
}

} // namespace salon
