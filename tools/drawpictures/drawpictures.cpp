// drawpictures - renders the window's pictures as PNG files.
//
// Usage: drawpictures <output folder>
//
// Every picture that gets cut to shape at run time comes with a mask source
// ("..._alpha.png"). Mask convention of the window code: a greyscale picture,
// black = fully opaque, white = fully transparent, greys in between give
// partial opacity (opacity = 1 - grey/255). The colour picture and its mask
// are drawn from the same QPainterPath so their edges line up exactly.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>

#include <cmath>
#include <cstdio>

namespace {

const QString kFontFamily = QStringLiteral("DejaVu Sans");

// Colours of one result bar: border, three gradient stops of the body.
struct BarColours {
    QColor border;
    QColor top;
    QColor middle;
    QColor bottom;
};

QImage newImage(int width, int height, const QColor &fill)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

void prepare(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QFont font(qreal pixelSize, bool bold, qreal letterSpacing = 0.0)
{
    QFont f(kFontFamily);
    f.setPixelSize(qRound(pixelSize));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    if (letterSpacing != 0.0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

QPainterPath roundedPath(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// Colour pictures are fully opaque; the mask does the shaping.
bool saveOpaque(const QImage &image, const QString &path)
{
    return image.convertToFormat(QImage::Format_RGB32).save(path, "PNG");
}

bool saveMask(const QImage &image, const QString &path)
{
    return image.convertToFormat(QImage::Format_Grayscale8).save(path, "PNG");
}

// Mask source: the shape in black on white.
QImage drawMask(const QSize &size, const QPainterPath &shape)
{
    QImage image = newImage(size.width(), size.height(), Qt::white);
    QPainter p(&image);
    prepare(p);
    p.fillPath(shape, Qt::black);
    return image;
}

// ---------------------------------------------------------------------------
// Result bars (133 x 18)

const QSize kBarSize(133, 18);

QPainterPath barShape()
{
    const qreal h = kBarSize.height();
    return roundedPath(QRectF(0, 0, kBarSize.width(), h), h / 2.0);
}

QImage drawBar(const BarColours &c)
{
    const qreal w = kBarSize.width();
    const qreal h = kBarSize.height();
    QImage image = newImage(kBarSize.width(), kBarSize.height(), QColor(0xE8, 0xE8, 0xE8));
    QPainter p(&image);
    prepare(p);

    // Outer rim.
    p.fillPath(barShape(), c.border);

    // Body: darker at the top, brighter towards the bottom (light shining
    // through the glass from below).
    const QRectF body(1, 1, w - 2, h - 2);
    QLinearGradient bodyGrad(0, body.top(), 0, body.bottom());
    bodyGrad.setColorAt(0.0, c.top);
    bodyGrad.setColorAt(0.5, c.middle);
    bodyGrad.setColorAt(1.0, c.bottom);
    p.fillPath(roundedPath(body, body.height() / 2.0), bodyGrad);

    // Soft glow along the lower edge.
    QRadialGradient glow(QPointF(w / 2.0, h + 4.0), w * 0.55);
    glow.setColorAt(0.0, QColor(255, 255, 255, 90));
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.save();
    p.setClipPath(roundedPath(body, body.height() / 2.0));
    p.scale(1.0, 0.18);
    p.fillRect(QRectF(0, 0, w, h / 0.18), glow);
    p.restore();

    // Gloss on the upper half.
    const QRectF gloss(3.0, 1.5, w - 6.0, h * 0.46);
    QLinearGradient glossGrad(0, gloss.top(), 0, gloss.bottom());
    glossGrad.setColorAt(0.0, QColor(255, 255, 255, 200));
    glossGrad.setColorAt(1.0, QColor(255, 255, 255, 35));
    p.fillPath(roundedPath(gloss, gloss.height() / 2.0), glossGrad);

    return image;
}

// ---------------------------------------------------------------------------
// Grey header bar (582 x 19)

const QSize kHeaderSize(582, 19);
constexpr qreal kHeaderRadius = 4.0;

QPainterPath headerShape()
{
    return roundedPath(QRectF(0, 0, kHeaderSize.width(), kHeaderSize.height()), kHeaderRadius);
}

QImage drawHeaderBar()
{
    const qreal w = kHeaderSize.width();
    const qreal h = kHeaderSize.height();
    QImage image = newImage(kHeaderSize.width(), kHeaderSize.height(), QColor(0xE8, 0xE8, 0xE8));
    QPainter p(&image);
    prepare(p);

    p.fillPath(headerShape(), QColor(0x3A, 0x3A, 0x3A));

    const QRectF body(1, 1, w - 2, h - 2);
    const QPainterPath bodyPath = roundedPath(body, kHeaderRadius - 1.0);
    QLinearGradient grad(0, body.top(), 0, body.bottom());
    grad.setColorAt(0.0, QColor(0x72, 0x72, 0x72));
    grad.setColorAt(0.5, QColor(0x5E, 0x5E, 0x5E));
    grad.setColorAt(0.52, QColor(0x56, 0x56, 0x56));
    grad.setColorAt(1.0, QColor(0x48, 0x48, 0x48));
    p.fillPath(bodyPath, grad);

    // Light inner line along the top edge.
    p.save();
    p.setClipPath(bodyPath);
    QLinearGradient line(0, 0, w, 0);
    line.setColorAt(0.0, QColor(255, 255, 255, 40));
    line.setColorAt(0.5, QColor(255, 255, 255, 80));
    line.setColorAt(1.0, QColor(255, 255, 255, 40));
    p.fillRect(QRectF(0, 1, w, 1), line);
    p.restore();

    return image;
}

// ---------------------------------------------------------------------------
// Publisher banner (640 x 58)

const QSize kBannerSize(640, 58);
constexpr qreal kBannerBlackFrom = 600.0; // last 40 px are pure black

// Stylised feather: a slim curved vane with a quill running through it.
QPainterPath featherVane()
{
    QPainterPath vane;
    vane.moveTo(0, 0);                                  // tip
    vane.cubicTo(9, 6, 12, 20, 7, 33);                  // right edge
    vane.lineTo(5.2, 31.0);                             // notch
    vane.cubicTo(4.6, 33.5, 3.4, 36.0, 2.2, 38.0);      // lower right
    vane.cubicTo(-2.5, 30, -6, 17, -2.5, 7);            // left edge
    vane.lineTo(-1.4, 9.0);                             // notch
    vane.cubicTo(-1.2, 6.0, -0.7, 3.0, 0, 0);
    vane.closeSubpath();
    return vane;
}

void drawFeatherMark(QPainter &p, const QPointF &centre)
{
    p.save();
    p.translate(centre);

    // Ring behind the feather.
    const qreal r = 20.0;
    QLinearGradient ringGrad(0, -r, 0, r);
    ringGrad.setColorAt(0.0, QColor(0xE6, 0xE9, 0xEE));
    ringGrad.setColorAt(1.0, QColor(0x70, 0x76, 0x80));
    QPainterPath ring;
    ring.addEllipse(QPointF(0, 0), r, r);
    ring.addEllipse(QPointF(0, 0), r - 1.6, r - 1.6);
    p.fillPath(ring, ringGrad);

    // Dark inner disc with a faint sheen at the top.
    QRadialGradient disc(QPointF(-4, -9), r * 1.3);
    disc.setColorAt(0.0, QColor(0x3A, 0x3F, 0x48));
    disc.setColorAt(1.0, QColor(0x0E, 0x10, 0x14));
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(QPointF(0, 0), r - 1.6, r - 1.6);

    // Feather, tilted.
    p.rotate(35.0);
    p.scale(1.08, 1.08);
    p.translate(0, -19.5);
    const QPainterPath vane = featherVane();
    QLinearGradient vaneGrad(-6, 0, 10, 0);
    vaneGrad.setColorAt(0.0, QColor(0xFF, 0xFF, 0xFF));
    vaneGrad.setColorAt(0.55, QColor(0xCF, 0xD4, 0xDB));
    vaneGrad.setColorAt(1.0, QColor(0x8E, 0x95, 0xA0));
    p.fillPath(vane, vaneGrad);

    // Quill.
    QPainterPath quill;
    quill.moveTo(0.2, 2.0);
    quill.cubicTo(2.5, 14, 3.0, 26, 2.2, 41.5);
    QPen quillPen(QColor(0x22, 0x26, 0x2D), 0.9);
    quillPen.setCapStyle(Qt::RoundCap);
    p.strokePath(quill, quillPen);
    p.restore();
}

QImage drawBanner()
{
    const qreal w = kBannerSize.width();
    const qreal h = kBannerSize.height();
    QImage image = newImage(kBannerSize.width(), kBannerSize.height(), Qt::black);
    QPainter p(&image);
    prepare(p);

    // Background: charcoal, slightly lighter at the top, fading to black
    // towards the right so the banner runs seamlessly into the black strip.
    QLinearGradient vertical(0, 0, 0, h);
    vertical.setColorAt(0.0, QColor(0x2A, 0x2D, 0x33));
    vertical.setColorAt(0.5, QColor(0x1A, 0x1C, 0x20));
    vertical.setColorAt(1.0, QColor(0x0C, 0x0D, 0x0F));
    p.fillRect(QRectF(0, 0, w, h), vertical);

    QLinearGradient fade(0, 0, kBannerBlackFrom, 0);
    fade.setColorAt(0.0, QColor(0, 0, 0, 0));
    fade.setColorAt(0.35, QColor(0, 0, 0, 0));
    fade.setColorAt(1.0, QColor(0, 0, 0, 255));
    p.fillRect(QRectF(0, 0, w, h), fade);

    // Sheen: a wide, soft light falling in from the upper left.
    QRadialGradient sheen(QPointF(140, -40), 260);
    sheen.setColorAt(0.0, QColor(255, 255, 255, 38));
    sheen.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(0, 0, kBannerBlackFrom, h), sheen);

    // Hairline at the top and the bottom.
    QLinearGradient hair(0, 0, kBannerBlackFrom, 0);
    hair.setColorAt(0.0, QColor(255, 255, 255, 60));
    hair.setColorAt(0.6, QColor(255, 255, 255, 18));
    hair.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(0, 0, kBannerBlackFrom, 1), hair);

    drawFeatherMark(p, QPointF(36, h / 2.0));

    // Name.
    const QFont nameFont = font(30, true, 0.5);
    const QFontMetricsF nameMetrics(nameFont);
    const QString name = QStringLiteral("Korvid");
    const qreal nameX = 68.0;
    const qreal nameBaseline = 32.0;
    QPainterPath namePath;
    namePath.addText(QPointF(nameX, nameBaseline), nameFont, name);
    const qreal capTop = nameBaseline - nameMetrics.capHeight();
    QLinearGradient nameGrad(0, capTop, 0, nameBaseline);
    nameGrad.setColorAt(0.0, QColor(0xFF, 0xFF, 0xFF));
    nameGrad.setColorAt(0.55, QColor(0xE4, 0xE7, 0xEB));
    nameGrad.setColorAt(1.0, QColor(0xA9, 0xAF, 0xB8));
    p.fillPath(namePath.translated(0, 1), QColor(0, 0, 0, 160)); // drop shadow
    p.fillPath(namePath, nameGrad);

    // Tagline below the name.
    const QFont tagFont = font(11, false, 1.2);
    p.setFont(tagFont);
    p.setPen(QColor(0x93, 0x98, 0xA1));
    p.drawText(QPointF(nameX + 1.0, 48.0), QStringLiteral("Software f\u00FCr den Mac"));

    p.end();

    // The last columns must be exactly black.
    QPainter black(&image);
    black.fillRect(QRectF(kBannerBlackFrom, 0, w - kBannerBlackFrom, h), Qt::black);
    return image;
}

// ---------------------------------------------------------------------------
// Help button (13 x 13)

const QSize kHelpSize(13, 13);

QPainterPath helpShape()
{
    QPainterPath path;
    path.addEllipse(QRectF(0, 0, kHelpSize.width(), kHelpSize.height()));
    return path;
}

QImage drawHelpButton()
{
    const qreal s = kHelpSize.width();
    QImage image = newImage(kHelpSize.width(), kHelpSize.height(), QColor(0xE8, 0xE8, 0xE8));
    QPainter p(&image);
    prepare(p);

    p.fillPath(helpShape(), QColor(0x3E, 0x52, 0x6E));

    QPainterPath body;
    body.addEllipse(QRectF(1, 1, s - 2, s - 2));
    QLinearGradient grad(0, 1, 0, s - 1);
    grad.setColorAt(0.0, QColor(0x9E, 0xB2, 0xCC));
    grad.setColorAt(1.0, QColor(0x4E, 0x68, 0x8C));
    p.fillPath(body, grad);

    QPainterPath gloss;
    gloss.addEllipse(QRectF(2.5, 1.4, s - 5.0, s * 0.42));
    QLinearGradient glossGrad(0, 1.4, 0, 1.4 + s * 0.42);
    glossGrad.setColorAt(0.0, QColor(255, 255, 255, 150));
    glossGrad.setColorAt(1.0, QColor(255, 255, 255, 10));
    p.fillPath(gloss, glossGrad);

    // Question mark, centred on its ink rather than its advance box.
    const QFont qFont = font(10, true);
    QPainterPath mark;
    mark.addText(QPointF(0, 0), qFont, QStringLiteral("?"));
    const QRectF ink = mark.boundingRect();
    mark.translate(s / 2.0 - ink.center().x(), s / 2.0 - ink.center().y());
    p.fillPath(mark.translated(0, 0.6), QColor(0x20, 0x30, 0x48, 110));
    p.fillPath(mark, Qt::white);

    return image;
}

// ---------------------------------------------------------------------------
// Program name lettering (304 x 16), no mask: sits on the window grey.

const QSize kNameSize(304, 16);

QImage drawNameLettering()
{
    const qreal w = kNameSize.width();
    QImage image = newImage(kNameSize.width(), kNameSize.height(), QColor(0xED, 0xED, 0xED));
    QPainter p(&image);
    prepare(p);

    const QString name = QStringLiteral("Wendrik");
    const QString subline = QStringLiteral("Bereitschaftspr\u00FCfung f\u00FCr OS X 10.8");
    const QFont nameFont = font(14, true, 1.6);
    const QFont subFont = font(10, false, 0.4);
    const QFontMetricsF nameMetrics(nameFont);
    const QFontMetricsF subMetrics(subFont);

    // Letter spacing also follows the last glyph; leave it out when centring.
    const qreal nameWidth = nameMetrics.horizontalAdvance(name) - 1.6;
    const qreal gap = 9.0;
    const qreal subWidth = subMetrics.horizontalAdvance(subline) - 0.4;
    const qreal separatorWidth = 1.0;
    const qreal total = nameWidth + gap + separatorWidth + gap + subWidth;
    const qreal x0 = std::round((w - total) / 2.0);
    const qreal baseline = 12.0;

    // Faint white emboss below the lettering, as on the window's own labels.
    p.setFont(nameFont);
    p.setPen(QColor(255, 255, 255, 200));
    p.drawText(QPointF(x0, baseline + 1.0), name);
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.drawText(QPointF(x0, baseline), name);

    const qreal sepX = x0 + nameWidth + gap;
    p.fillRect(QRectF(sepX, 3.0, separatorWidth, 10.0), QColor(0xB4, 0xB4, 0xB4));
    p.fillRect(QRectF(sepX + 1.0, 3.0, 1.0, 10.0), QColor(255, 255, 255, 200));

    p.setFont(subFont);
    p.setPen(QColor(0x7A, 0x7A, 0x7A));
    p.drawText(QPointF(sepX + separatorWidth + gap, baseline), subline);

    return image;
}

// ---------------------------------------------------------------------------

void loadFonts()
{
    // Prefer the font files directly so the result does not depend on which
    // fonts the platform plugin happens to enumerate.
    static const char *const files[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    };
    for (const char *file : files) {
        if (QFile::exists(QString::fromLatin1(file)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    }
    if (!QFontDatabase::families().contains(kFontFamily))
        std::fprintf(stderr, "drawpictures: warning: font \"%s\" not found, using a fallback\n",
                     qPrintable(kFontFamily));
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    if (argc != 2) {
        std::fprintf(stderr, "usage: drawpictures <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "drawpictures: cannot create %s\n", argv[1]);
        return 1;
    }

    loadFonts();

    const BarColours green{QColor(0x2A, 0x6E, 0x16), QColor(0x3F, 0x9A, 0x22),
                           QColor(0x55, 0xB5, 0x30), QColor(0x8C, 0xD9, 0x5E)};
    const BarColours yellow{QColor(0x9C, 0x6A, 0x05), QColor(0xD9, 0x95, 0x0B),
                            QColor(0xF0, 0xB0, 0x18), QColor(0xFF, 0xD6, 0x50)};
    const BarColours red{QColor(0x86, 0x16, 0x10), QColor(0xB8, 0x24, 0x1A),
                         QColor(0xD8, 0x36, 0x28), QColor(0xF5, 0x74, 0x60)};

    // Green bar: the u-umlaut in its name is written decomposed (u + U+0308),
    // the window code looks the file up under exactly this byte sequence.
    const QString greenName = QString::fromUtf8("Anzeigebalken_gr" "u\xCC\x88" "n.png");

    struct Output {
        QString file;
        QImage image;
        bool mask;
    };
    const Output outputs[] = {
        {greenName, drawBar(green), false},
        {QStringLiteral("Anzeigebalken_gelb.png"), drawBar(yellow), false},
        {QStringLiteral("Anzeigebalken_rot.png"), drawBar(red), false},
        {QStringLiteral("Anzeigebalken_alpha.png"), drawMask(kBarSize, barShape()), true},
        {QStringLiteral("Grauer_Balken.png"), drawHeaderBar(), false},
        {QStringLiteral("Grauer_Balken_alpha.png"), drawMask(kHeaderSize, headerShape()), true},
        {QStringLiteral("Banner_Logo.png"), drawBanner(), false},
        {QStringLiteral("button_fragezeichen.png"), drawHelpButton(), false},
        {QStringLiteral("button_fragezeichen_alpha.png"), drawMask(kHelpSize, helpShape()), true},
        {QStringLiteral("Schrift-ZRV.png"), drawNameLettering(), false},
    };

    int failures = 0;
    for (const Output &o : outputs) {
        const QString path = out.filePath(o.file);
        const bool ok = o.mask ? saveMask(o.image, path) : saveOpaque(o.image, path);
        if (ok) {
            std::printf("wrote %s\n", qPrintable(path));
        } else {
            std::fprintf(stderr, "drawpictures: cannot write %s\n", qPrintable(path));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
