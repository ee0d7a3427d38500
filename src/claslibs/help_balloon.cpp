#include "claslibs/help_balloon.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTransform>

namespace {

constexpr int Width = 280;
constexpr int Height = 132;
constexpr int TailDepth = 18;  // from the body to the tail's tip
constexpr int TailBase = 30;   // the width of the tail where it meets the body
constexpr int Margin = 12;     // between the body's edge and the text
constexpr int Corner = 10;

// The balloon with its tail at the top-left corner, in a box of the balloon's size.
QPainterPath balloonShape() {
    // The half-pixel inset keeps the one-pixel outline inside the widget: the body runs from y
    // 18.5 to 131.5 in a height of 132.
    QPainterPath body;
    body.addRoundedRect(QRectF(0.5, TailDepth + 0.5, Width - 1.0, Height - TailDepth - 1.0), Corner, Corner);
    QPainterPath tail;
    tail.moveTo(0.5, 0.5);
    // The tail's base lies Corner below the body's top edge, so the two shapes overlap and
    // united() leaves one outline with no line across the joint.
    tail.lineTo(Corner + TailBase, TailDepth + Corner);
    tail.lineTo(Corner, TailDepth + Corner);
    tail.closeSubpath();
    return body.united(tail);
}

// The shape turned so that its tail is at the given corner: mirrored across the box.
QTransform turned(Qt::Orientations tail) {
    QTransform mirror;
    mirror.translate(tail & Qt::Horizontal ? Width : 0, tail & Qt::Vertical ? Height : 0);
    mirror.scale(tail & Qt::Horizontal ? -1 : 1, tail & Qt::Vertical ? -1 : 1);
    return mirror;
}

}  // namespace

// Image1: the picture, drawn mirrored as the balloon is turned.
class helpballoontl::Picture : public QWidget {
public:
    Picture(helpballoontl& balloon) : QWidget(&balloon), balloon_(balloon) {
        setObjectName(QStringLiteral("Image1"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(0, 0, Width, Height);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(turned(balloon_.tail()));
        p.setPen(QPen(palette().color(QPalette::ToolTipText), 1));
        p.setBrush(palette().color(QPalette::ToolTipBase));
        p.drawPath(balloonShape());
    }

private:
    helpballoontl& balloon_;
};

helpballoontl::helpballoontl(QWidget* screen) : helpballoontl(screen, {}, TextTop, ShapeTop) {}

helpballoontl::helpballoontl(QWidget* screen, Qt::Orientations drawn, int textTop, int shapeTop)
    : QWidget(screen, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      drawn_(drawn),
      picture_(new Picture(*this)),
      text_(new QLabel(this)),
      shape_(new QFrame(this)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(classSize());
    text_->setObjectName(QStringLiteral("balloontxt"));
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->setTextFormat(Qt::PlainText);
    text_->setFocusPolicy(Qt::NoFocus);
    text_->setForegroundRole(QPalette::ToolTipText);
    QFont small = text_->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    text_->setFont(small);
    shape_->setObjectName(QStringLiteral("Shape1"));
    shape_->setFrameShape(QFrame::HLine);
    shape_->setForegroundRole(QPalette::ToolTipText);
    placeText(textTop, shapeTop);
    maskToTheShape();
}

// Without a compositor a translucent window shows black where nothing is drawn; the window is
// cut to the balloon's shape, so that the corners around it show what is under them either way.
void helpballoontl::maskToTheShape() {
    const QPolygonF outline = turned(tail()).map(balloonShape()).toFillPolygon();
    setMask(QRegion(outline.toPolygon(), Qt::WindingFill));
}

QSize helpballoontl::classSize() { return {Width, Height}; }

void helpballoontl::setText(const QString& text) { text_->setText(text); }

QString helpballoontl::text() const { return text_->text(); }

void helpballoontl::turn(Qt::Orientations flips) {
    flips_ = flips;
    maskToTheShape();
    picture_->update();
}

// The text fills the body below its top, whichever end the tail is at.
void helpballoontl::placeText(int textTop, int shapeTop) {
    // The height stays 132 - 32 - 12 = 88 for both layouts. With the top at 32 the text ends at
    // 120, 12 above the body's end; at 20 it ends at 108, above a body that ends at 114 when the
    // tail is below.
    const int textHeight = Height - TextTop - Margin;
    text_->setGeometry(Margin, textTop, Width - 2 * Margin, textHeight);
    shape_->setGeometry(Margin, shapeTop, Width - 2 * Margin, 2);
}

QPoint helpballoontl::tailTip() const {
    const Qt::Orientations t = tail();
    return {t & Qt::Horizontal ? Width : 0, t & Qt::Vertical ? Height : 0};
}

bool helpballoontl::tailAtTop() const { return !(tail() & Qt::Vertical); }

helpballoonbl::helpballoonbl(QWidget* screen) : helpballoontl(screen, Qt::Vertical, 20, 10) {}
