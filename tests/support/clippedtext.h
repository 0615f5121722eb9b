#pragma once
// Finding text a form cuts: a caption wider than its control, a caption hidden under a control beside
// it, a read-only box too narrow for what it shows. Measured with the controls' own font metrics.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QWidget>

namespace salon::test {

namespace clipped_detail {

inline bool shown(const QWidget* w, const QWidget* root) { return w->isVisibleTo(root) && w->width() > 0; }

inline QString name(const QWidget* w, const QString& text)
{
    return (w->objectName().isEmpty() ? QString::fromUtf8(w->metaObject()->className()) : w->objectName()) + QStringLiteral(" \"") + text + u'"';
}

// The text width of a caption, plain or rich.
inline int captionWidth(const QLabel* l)
{
    if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()))) {
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        doc.setHtml(l->text());
        doc.setDocumentMargin(0);
        return int(doc.idealWidth());
    }
    int width = 0;
    for (const QString& line : l->text().split(u'\n')) width = std::max(width, l->fontMetrics().horizontalAdvance(line));
    return width;
}

} // namespace clipped_detail

// Every cut text under root, one line each ("" when none). Boxes are measured when read-only, or
// all of them with editableToo.
inline QStringList ClippedTexts(const QWidget& root, bool editableToo = false)
{
    using namespace clipped_detail;
    QStringList out;
    for (const QLabel* l : root.findChildren<QLabel*>()) {
        if (!shown(l, &root) || l->text().isEmpty() || !l->pixmap().isNull()) continue;
        if (l->wordWrap()) {
            if (l->heightForWidth(l->width()) > l->height()) out << name(l, l->text()) + QStringLiteral(" wraps beyond its height");
            continue;
        }
        const int need = captionWidth(l) + 2 * l->margin();
        if (need > l->contentsRect().width()) out << name(l, l->text()) + QStringLiteral(" is wider than its label");
        // A control of the same parent laid over the caption's text.
        const int textLeft = l->alignment() & Qt::AlignRight ? l->geometry().right() - need
                           : l->alignment() & Qt::AlignHCenter ? l->geometry().center().x() - need / 2
                                                               : l->x() + l->contentsRect().left();
        const QRect text(textLeft, l->y(), std::min(need, l->width()), l->height());
        for (const QObject* o : l->parentWidget()->children()) {
            const auto* w = qobject_cast<const QWidget*>(o);
            if (!w || w == l || !shown(w, &root) || qobject_cast<const QLabel*>(w)) continue;
            if (!qobject_cast<const QLineEdit*>(w) && !qobject_cast<const QComboBox*>(w) && !qobject_cast<const QAbstractButton*>(w))
                continue;
            if (w->geometry().intersects(text)) out << name(l, l->text()) + QStringLiteral(" is covered by ") + w->objectName();
        }
    }
    for (const QLineEdit* e : root.findChildren<QLineEdit*>()) {
        if (!shown(e, &root) || !(e->isReadOnly() || editableToo) || e->text().isEmpty() || e->echoMode() != QLineEdit::Normal) continue;
        if (qobject_cast<const QComboBox*>(e->parentWidget())) continue;
        QStyleOptionFrame option;
        option.initFrom(e);
        option.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, e) : 0;
        const QRect inside = e->style()->subElementRect(QStyle::SE_LineEditContents, &option, e);
        const QMargins m = e->textMargins();
        if (e->fontMetrics().horizontalAdvance(e->text()) + 4 > inside.width() - m.left() - m.right())  // 2 px each side inside
            out << name(e, e->text()) + QStringLiteral(" is wider than its box");
    }
    for (const QAbstractButton* b : root.findChildren<QAbstractButton*>()) {
        if (!shown(b, &root) || b->text().isEmpty() || b->objectName().startsWith(u"qt_")) continue;
        QString caption = b->text();
        caption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        const int need = qobject_cast<const QCheckBox*>(b)     ? b->sizeHint().width()
                       : qobject_cast<const QPushButton*>(b) ? b->fontMetrics().horizontalAdvance(caption) + 8  // the frame and a margin
                                                             : b->fontMetrics().horizontalAdvance(caption) + 2;  // a flat tool button
        if (need > b->width()) out << name(b, b->text()) + QStringLiteral(" is wider than its button");
    }
    return out;
}

} // namespace salon::test
