#pragma once
// Finding text a form cuts: a caption wider or lower than its control, a caption hidden under a control
// beside it, a box or list too narrow or too low for what it shows, a column narrower than its
// caption, a control lying partly outside the frame that holds it. Measured with the controls' own
// font metrics and style.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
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

// The text height of a caption, plain or rich.
inline int captionHeight(const QLabel* l)
{
    if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()))) {
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        doc.setHtml(l->text());
        doc.setDocumentMargin(0);
        return int(doc.size().height());
    }
    const QFontMetrics fm = l->fontMetrics();
    return fm.height() + int(l->text().count(u'\n')) * fm.lineSpacing();
}

// A box's or button's own height is lower than its text with a pixel of frame and one of margin
// each side.
inline bool tooLow(const QWidget* w)
{
    return w->height() < w->fontMetrics().height() + 4;
}

// A control that reaches beyond the frame holding it (a frame that scrolls its content is left out).
inline bool outsideParent(const QWidget* w)
{
    const QWidget* p = w->parentWidget();
    if (!p || w->isWindow() || p->objectName() == u"qt_scrollarea_viewport") return false;
    return !QRect(QPoint(0, 0), p->size()).contains(w->geometry());
}

} // namespace clipped_detail

// The part of a list that shows its entry, beside its button.
inline QRect ListField(const QComboBox* c)
{
    QStyleOptionComboBox option;
    option.initFrom(c);
    option.editable = c->isEditable();
    option.frame = c->hasFrame();
    option.currentText = c->currentText();
    return c->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c);
}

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
        if (captionHeight(l) + 2 * l->margin() > l->contentsRect().height() + 3)  // the font's leading may go
            out << name(l, l->text()) + QStringLiteral(" is lower than its label");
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
    // Every box shows its text whole in height, read-only or not, empty or not: a line typed later is cut too.
    for (const QWidget* w : root.findChildren<QWidget*>()) {
        const bool box = qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
        if (!box || !shown(w, &root) || qobject_cast<const QComboBox*>(w->parentWidget()) || qobject_cast<const QAbstractSpinBox*>(w->parentWidget()))
            continue;
        if (const auto* e = qobject_cast<const QLineEdit*>(w); e && !e->hasFrame()) {
            if (e->height() < e->fontMetrics().height()) out << name(w, e->text()) + QStringLiteral(" is lower than its text");
        } else if (tooLow(w)) {
            out << name(w, QString()) + QStringLiteral(" is lower than its text (") + QString::number(w->height()) + QStringLiteral(" px)");
        }
    }
    // A list shows its entry whole.
    for (const QComboBox* c : root.findChildren<QComboBox*>()) {
        if (!shown(c, &root) || c->currentText().isEmpty() || c->isEditable()) continue;
        const QRect field = ListField(c);
        if (c->fontMetrics().horizontalAdvance(c->currentText()) + 4 > field.width())
            out << name(c, c->currentText()) + QStringLiteral(" is wider than its list");
    }
    // Captions of the columns of a grid.
    for (const QHeaderView* h : root.findChildren<QHeaderView*>()) {
        if (!shown(h, &root) || h->orientation() != Qt::Horizontal || !h->model()) continue;
        const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i) || h->sectionSize(i) == 0) continue;
            const QString caption = h->model()->headerData(i, Qt::Horizontal).toString();
            if (caption.trimmed().isEmpty()) continue;
            int need = 0;
            for (const QString& line : caption.split(u'\n')) need = std::max(need, h->fontMetrics().horizontalAdvance(line.trimmed()));
            if (need + 2 * margin > h->sectionSize(i))
                out << name(h, caption) + QStringLiteral(" is wider than its column (") + QString::number(h->sectionSize(i)) + QStringLiteral(" px)");
        }
    }
    // Controls lying partly outside the frame that holds them.
    for (const QWidget* w : root.findChildren<QWidget*>()) {
        const bool control = qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
                          || qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w);
        if (!control || !shown(w, &root) || w->objectName().startsWith(u"qt_") || qobject_cast<const QComboBox*>(w->parentWidget())
            || qobject_cast<const QAbstractSpinBox*>(w->parentWidget()))
            continue;
        if (outsideParent(w)) {
            const QRect g = w->geometry();
            out << name(w, QString()) + QStringLiteral(" lies outside its frame (%1,%2 %3x%4 in %5x%6)")
                                              .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())
                                              .arg(w->parentWidget()->width()).arg(w->parentWidget()->height());
        }
    }
    for (const QAbstractButton* b : root.findChildren<QAbstractButton*>()) {
        if (!shown(b, &root) || b->text().isEmpty() || b->objectName().startsWith(u"qt_")) continue;
        QString caption = b->text();
        caption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        const int need = qobject_cast<const QCheckBox*>(b)     ? b->sizeHint().width()
                       : qobject_cast<const QPushButton*>(b) ? b->fontMetrics().horizontalAdvance(caption) + 8  // the frame and a margin
                                                             : b->fontMetrics().horizontalAdvance(caption) + 2;  // a flat tool button
        if (need > b->width()) out << name(b, b->text()) + QStringLiteral(" is wider than its button");
        if (qobject_cast<const QPushButton*>(b) ? tooLow(b) : b->height() < b->fontMetrics().height() - 2)
            out << name(b, b->text()) + QStringLiteral(" is lower than its button");
    }
    return out;
}

} // namespace salon::test
