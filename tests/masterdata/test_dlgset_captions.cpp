// Every kind of the record dialog shows its captions whole: none wider than its label, none under a
// box or list beside it.
#include "clippedtext.h"
#include "kinds.h"
#include "recorddialogfixture.h"

using namespace salon;
using namespace salon::test;

class RecordDialogCaptions : public RecordDialogFixture {};

TEST_P(RecordDialogCaptions, NoKindCutsACaption)
{
    for (const QString& word : masterdata::KindWords()) {
        RecordDialogArgs a = args(word, RecordDialogMode::Add, {});
        DialogScript script;
        script.form([&](QDialog& d) {
            d.show();
            QCoreApplication::processEvents();
            EXPECT_EQ(ClippedTexts(d), QStringList()) << word.toStdString();
            d.reject();
            return d.result();
        });
        OpenRecordDialog(a);
    }
}

SALON_ENGINE_TESTS(RecordDialogCaptions);
