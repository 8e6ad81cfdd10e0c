/*
 * Paints the two demo skins and writes each one as a folder of two window pictures and a
 * description. NormalPicture paints the window at rest, back to front; HighlightPicture starts
 * from that same picture, repaints the controls lit and puts the about picture and the texture
 * tile into corners where no lit control stands. The Draw helpers share the control rectangles
 * below, so both pictures line up, and their colours come from the Scheme. They leave their pen
 * and brush set, so each sets its own before drawing.
 */
#include "tools/demo-skins/DemoSkins.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include "framework/ImageFiles.h"
#include "platform/FileNames.h"

namespace zt::demoskins {
namespace {

constexpr int kWidth = 640, kHeight = 434;

// Where the main window's controls stand (left, top, width, height).
const QRect kZto(120, 126, 73, 73), kSetup(46, 184, 65, 65), kUp(376, 0, 105, 41), kDown(470, 307, 105, 41),
    kExit(482, 0, 30, 41), kSnap(56, 125, 320, 224), kPerc(132, 247, 147, 131), kMove(232, 120, 97, 97),
    kCount(472, 352, 97, 16), kAbout(0, 0, 160, 100), kTile(kWidth - 127, 0, 127, 127);

// The twelve corners of the window's outline.
QPolygonF Outline() {
  return QPolygonF({{0, 110}, {105, 0}, {225, 118}, {340, 0}, {514, 0}, {640, 120}, {640, 287}, {520, 411},
                    {423, 311}, {300, 430}, {127, 430}, {0, 300}});
}

// A `t` of 0 gives `a` and 1 gives `b`: red 0.2 and 0.6 at t 0.25 give 0.3. Alpha is not carried
// over, so the result is opaque.
QColor Mix(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                          float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

QFont Lettering(int pixels, bool bold = true) {
  QFont font;
  font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

void DrawBackdrop(QPainter& p, const Scheme& s) {
  QLinearGradient sky(0, 0, 0, kHeight);
  sky.setColorAt(0, s.skyTop);
  sky.setColorAt(1, s.skyBottom);
  p.fillRect(0, 0, kWidth, kHeight, sky);
  p.save();
  p.setClipPath([] { QPainterPath path; path.addPolygon(Outline()); return path; }());
  if (s.pattern == Pattern::Grid) {
    // A perspective floor grid glowing towards the horizon.
    QColor line = s.frameLight;
    // The gaps widen towards the viewer: y is 254 for i = 0, about 268 for i = 10 and about 371.5
    // for i = 23, while the opacity rises from 0.10 to 0.376.
    for (int i = 0; i < 24; ++i) {
      line.setAlphaF(0.10f + 0.012f * float(i));
      p.setPen(QPen(line, 1));
      const double y = 250 + std::pow(1.16, i) * 4;
      p.drawLine(QPointF(0, y), QPointF(kWidth, y));
    }
    // Points 12 apart on the horizon run to points 70 apart at the bottom edge, so the lines seem
    // to meet far off; the outer ones end beyond the picture and are cut.
    for (int i = -16; i <= 16; ++i) {
      line.setAlphaF(0.22f);
      p.setPen(QPen(line, 1));
      p.drawLine(QPointF(320 + i * 12, 250), QPointF(320 + i * 70, kHeight));
    }
    line.setAlphaF(0.07f);
    p.setPen(QPen(line, 1));
    for (int x = 0; x < kWidth; x += 16) p.drawLine(x, 0, x, 250);
    for (int y = 0; y < 250; y += 16) p.drawLine(0, y, kWidth, y);
  } else {
    // Rolling dunes under a low sun.
    QRadialGradient sun(470, 90, 90);
    QColor core = s.glow;
    sun.setColorAt(0, core);
    core.setAlpha(0);
    sun.setColorAt(1, core);
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(QPointF(470, 90), 90, 90);
    // Bands are painted from the far one to the near one, the base going down from y 150 to 402,
    // and each covers the lower part of those before it. The wave length and phase change with the
    // band, so the ridges do not run parallel.
    for (int band = 0; band < 7; ++band) {
      QPainterPath dune;
      const double base = 150 + band * 42;
      dune.moveTo(0, kHeight);
      for (int x = 0; x <= kWidth; x += 8)
        dune.lineTo(x, base + 18 * std::sin(x / (60.0 + band * 9) + band * 1.7) + 8 * std::sin(x / 23.0 + band));
      dune.lineTo(kWidth, kHeight);
      dune.closeSubpath();
      p.setBrush(Mix(s.skyBottom, s.frame, 0.12 + band * 0.1));
      p.drawPath(dune);
    }
  }
  // Drops the outline clip, which would otherwise cut the pieces drawn after the backdrop.
  p.restore();
}

void DrawFrame(QPainter& p, const Scheme& s) {
  // Without this the brush left by an earlier piece would fill the polygon and cover the window.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(s.frame, 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolygon(Outline());
  p.setPen(QPen(s.frameLight, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QPolygonF inner;
  const QPointF centre(320, 215);
  // Shrinking about the centre puts the light line near the inner rim of the 10 pixel stroke: the
  // corner (640, 120) moves to about (635.2, 121.4).
  for (const QPointF& pt : Outline()) inner << centre + (pt - centre) * 0.985;
  p.drawPolygon(inner);
}

void DrawTitleBand(QPainter& p, const Scheme& s) {
  // Behind the slanted column of game titles (slot i at 350 + 10 i, 45 + 20 i).
  QPolygonF band({{338, 40}, {566, 40}, {648, 306}, {458, 306}});
  QColor fill = s.panel;
  fill.setAlpha(170);
  p.setPen(QPen(s.frameLight, 2));
  p.setBrush(fill);
  p.drawPolygon(band);
  QColor rule = s.frameLight;
  rule.setAlpha(45);
  p.setPen(QPen(rule, 1));
  // Each rule lies 18 below its slot's position: slot 0 at y 45 has its rule at 63, slot 12 at y
  // 285 has it at 303, just above the band's lower edge at 306.
  for (int i = 0; i < 13; ++i) p.drawLine(QPointF(346 + 10 * i, 63 + 20 * i), QPointF(560 + 6 * i, 63 + 20 * i));
}

void DrawScreen(QPainter& p, const Scheme& s) {
  const QRectF bezel = QRectF(kSnap).adjusted(-6, -6, 6, 6);
  p.setPen(QPen(s.frameLight, 2));
  p.setBrush(s.frame);
  p.drawRoundedRect(bezel, 10, 10);
  QLinearGradient glass(kSnap.topLeft(), kSnap.bottomRight());
  glass.setColorAt(0, Mix(s.screen, Qt::white, 0.12));
  glass.setColorAt(1, s.screen);
  p.setPen(Qt::NoPen);
  p.setBrush(glass);
  p.drawRoundedRect(QRectF(kSnap), 6, 6);
  QColor scan = Qt::black;
  scan.setAlpha(40);
  p.setPen(QPen(scan, 1));
  for (int y = kSnap.top() + 1; y < kSnap.bottom(); y += 3) p.drawLine(kSnap.left() + 4, y, kSnap.right() - 4, y);
  QColor word = s.ink;
  word.setAlpha(70);
  p.setPen(word);
  p.setFont(Lettering(15));
  p.drawText(QRect(kSnap.left(), kSnap.top() + 96, kSnap.width(), 30), Qt::AlignCenter, "ZENTROX  MANAGER");
}

void DrawMeter(QPainter& p, const Scheme& s, bool done) {
  const QRectF r = QRectF(kPerc).adjusted(3, 14, -3, -14);
  p.setPen(QPen(done ? s.glow : Mix(s.accent, s.frame, 0.5), 2));
  p.setBrush(done ? Mix(s.frame, s.glow, 0.25) : s.frame);
  p.drawRoundedRect(r, 8, 8);
  const int bars = 12;
  // The bars share the inner width, less 8 on either side: r is 147 - 6 = 141 wide, so each gets
  // 125 / 12, about 10.4, and is drawn 3 narrower to leave a gap.
  const double w = (r.width() - 16) / bars;
  for (int i = 0; i < bars; ++i) {
    const QRectF bar(r.left() + 8 + i * w + 1, r.top() + 10, w - 3, r.height() - 20);
    QLinearGradient g(bar.topLeft(), bar.bottomLeft());
    if (done) {
      g.setColorAt(0, Qt::white);
      g.setColorAt(0.35, s.glow);
      g.setColorAt(1, Mix(s.glow, s.frame, 0.5));
    } else {
      g.setColorAt(0, Mix(s.accent, s.frame, 0.55));
      g.setColorAt(1, Mix(s.accent, s.frame, 0.8));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(bar, 2, 2);
  }
}

void DrawGear(QPainter& p, const QPointF& c, double radius, const QColor& ink) {
  QPainterPath gear;
  const int teeth = 8;
  // Sixteen steps of 22.5 degrees: even ones run at the full radius as teeth, odd ones at 0.78 of
  // it as gaps, and the line from one to the next forms a tooth's side.
  for (int i = 0; i < teeth * 2; ++i) {
    const double a0 = i * M_PI / teeth, a1 = (i + 1) * M_PI / teeth;
    const double r = (i % 2 == 0) ? radius : radius * 0.78;
    const QPointF p0 = c + QPointF(std::cos(a0), std::sin(a0)) * r, p1 = c + QPointF(std::cos(a1), std::sin(a1)) * r;
    if (i == 0) gear.moveTo(p0);
    else gear.lineTo(p0);
    gear.lineTo(p1);
  }
  gear.closeSubpath();
  gear.addEllipse(c, radius * 0.35, radius * 0.35);
  gear.setFillRule(Qt::OddEvenFill);
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawPath(gear);
}

void DrawRoundButton(QPainter& p, const Scheme& s, const QRect& area, bool lit, bool gear) {
  const QRectF r = QRectF(area).adjusted(3, 3, -3, -3);
  // The halo reaches the edge of the control and the face painted next covers its middle: for kZto
  // the halo ends 36.5 from the centre and the face at 30.5, so a ring of glow remains.
  if (lit) {
    QRadialGradient halo(r.center(), area.width() / 2.0);
    QColor g = s.glow;
    halo.setColorAt(0.6, g);
    g.setAlpha(0);
    halo.setColorAt(1, g);
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(QRectF(area));
  }
  QRadialGradient face(r.center() - QPointF(r.width() / 5, r.height() / 5), r.width() * 0.75);
  const QColor base = lit ? s.glow : s.accent;
  face.setColorAt(0, Mix(base, Qt::white, 0.45));
  face.setColorAt(1, Mix(base, Qt::black, 0.35));
  p.setPen(QPen(s.frameLight, 2));
  p.setBrush(face);
  p.drawEllipse(r.adjusted(3, 3, -3, -3));
  const QColor ink = lit ? s.frame : s.ink;
  if (gear) {
    DrawGear(p, r.center(), r.width() * 0.28, ink);
  } else {
    p.setPen(ink);
    p.setFont(Lettering(int(r.height() * 0.26)));
    p.drawText(r, Qt::AlignCenter, "OPT");
  }
}

// The shared face of the arrows and the exit control; it must be drawn before the symbol, which it
// would cover. The inset of 2 keeps the 2 pixel border inside `area`.
void DrawTab(QPainter& p, const Scheme& s, const QRect& area, bool lit) {
  const QRectF r = QRectF(area).adjusted(2, 2, -2, -2);
  QLinearGradient face(r.topLeft(), r.bottomLeft());
  const QColor base = lit ? s.glow : s.accent;
  face.setColorAt(0, Mix(base, Qt::white, 0.35));
  face.setColorAt(1, Mix(base, Qt::black, 0.3));
  p.setPen(QPen(s.frameLight, 2));
  p.setBrush(face);
  p.drawRoundedRect(r, 7, 7);
}

void DrawArrow(QPainter& p, const Scheme& s, const QRect& area, bool up, bool lit) {
  DrawTab(p, s, area, lit);
  const QPointF c = QRectF(area).center();
  const double w = 16, h = 10;
  QPolygonF arrow;
  if (up) arrow << c + QPointF(0, -h) << c + QPointF(w, h) << c + QPointF(-w, h);
  else arrow << c + QPointF(0, h) << c + QPointF(w, -h) << c + QPointF(-w, -h);
  p.setPen(Qt::NoPen);
  p.setBrush(lit ? s.frame : s.ink);
  p.drawPolygon(arrow);
}

void DrawExit(QPainter& p, const Scheme& s, const QRect& area, bool lit) {
  DrawTab(p, s, area, lit);
  const QPointF c = QRectF(area).center();
  p.setPen(QPen(lit ? s.frame : s.ink, 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(c + QPointF(-6, -6), c + QPointF(6, 6));
  p.drawLine(c + QPointF(6, -6), c + QPointF(-6, 6));
}

void DrawEmblem(QPainter& p, const Scheme& s) {
  // The drag area: a ring the user can grab the window by.
  const QRectF r = QRectF(kMove).adjusted(14, 14, -14, -14);
  QColor ring = s.frameLight;
  ring.setAlpha(150);
  p.setPen(QPen(ring, 3));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(r);
  p.setPen(QPen(ring, 1, Qt::DashLine));
  p.drawEllipse(r.adjusted(8, 8, -8, -8));
  p.setPen(ring);
  p.setFont(Lettering(13));
  p.drawText(r, Qt::AlignCenter, "ZM");
}

void DrawCountPlate(QPainter& p, const Scheme& s) {
  QColor fill = s.panel;
  fill.setAlpha(200);
  p.setPen(QPen(s.frameLight, 1));
  p.setBrush(fill);
  p.drawRoundedRect(QRectF(kCount).adjusted(-6, -3, 6, 3), 6, 6);
}

// The order matters: the round buttons, the meter and the emblem overlap the screen, which would
// hide those parts if drawn after them, and the frame comes last to lie over whatever touches the
// outline.
void DrawNormal(QPainter& p, const Scheme& s) {
  DrawBackdrop(p, s);
  DrawTitleBand(p, s);
  DrawScreen(p, s);
  DrawMeter(p, s, false);
  DrawEmblem(p, s);
  DrawRoundButton(p, s, kZto, false, false);
  DrawRoundButton(p, s, kSetup, false, true);
  DrawArrow(p, s, kUp, true, false);
  DrawArrow(p, s, kDown, false, false);
  DrawExit(p, s, kExit, false);
  DrawCountPlate(p, s);
  DrawFrame(p, s);
}

// A texture whose period is the tile square, so that tiles join.
void DrawTile(QImage& image, const Scheme& s) {
  for (int y = 0; y < 127; ++y)
    for (int x = 0; x < 127; ++x) {
      // u and v go once round the circle over 127 pixels and enter the waves only in whole
      // multiples, so column 127 would equal column 0 and the tile joins itself without a seam.
      const double u = 2 * M_PI * x / 127.0, v = 2 * M_PI * y / 127.0;
      double t;
      if (s.pattern == Pattern::Grid) t = 0.5 + 0.25 * std::cos(4 * u) * std::cos(4 * v) + 0.25 * std::cos(2 * (u + v));
      else t = 0.5 + 0.3 * std::sin(3 * u + 2 * std::sin(2 * v)) + 0.2 * std::cos(5 * v);
      // The waves already stay within 0 to 1, so the clamp only takes up rounding; 0.6 limits how
      // far the colour moves away from the frame colour.
      image.setPixelColor(kTile.left() + x, y, Mix(s.frame, Mix(s.skyTop, s.accent, 0.4), std::clamp(t, 0.0, 1.0) * 0.6));
    }
}

void DrawAboutPicture(QPainter& p, const Scheme& s) {
  QLinearGradient g(0, 0, kAbout.width(), kAbout.height());
  g.setColorAt(0, s.skyTop);
  g.setColorAt(1, s.skyBottom);
  p.fillRect(kAbout, g);
  p.setPen(QPen(s.frameLight, 2));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(kAbout).adjusted(2, 2, -2, -2), 8, 8);
  p.setPen(s.glow);
  p.setFont(Lettering(17));
  p.drawText(QRect(0, 18, kAbout.width(), 30), Qt::AlignCenter, QString::fromStdString(s.name));
  p.setPen(s.ink);
  p.setFont(Lettering(10, false));
  p.drawText(QRect(0, 52, kAbout.width(), 20), Qt::AlignCenter, "a Zentrox Manager skin");
  DrawGear(p, QPointF(80, 82), 9, s.accent);
}

bool SavePicture(const QImage& image, const std::string& path, bool jpeg, std::string& why) {
  zt::platform::Error error;
  if (fw::SaveImageFile(image, path, jpeg ? "JPG" : "BMP", jpeg ? 92 : -1, &error)) return true;
  why = error.message;
  return false;
}

} // namespace

// The two schemes between them use both patterns and both file formats. The name is also the
// skin's folder in WriteSkin and the title in the about picture, so it must be usable as a folder
// name.
std::vector<Scheme> DemoSchemes() {
  Scheme neon;
  neon.name = "Neon Night";
  neon.jpeg = false;
  neon.pattern = Pattern::Grid;
  neon.skyTop = QColor(8, 6, 30);
  neon.skyBottom = QColor(40, 8, 62);
  neon.frame = QColor(18, 14, 52);
  neon.frameLight = QColor(0, 220, 255);
  neon.panel = QColor(10, 10, 40);
  neon.accent = QColor(120, 40, 170);
  neon.glow = QColor(255, 70, 210);
  neon.ink = QColor(190, 240, 255);
  neon.screen = QColor(4, 16, 30);
  // Written to ztman.txt as it stands: four lines of words, then six lines of three numbers, with
  // CR LF line ends. The other scheme keeps the same order.
  neon.description =
      "// Neon Night - a demo skin of Zentrox Manager\r\n"
      "Zentrox Demo Team\r\n"
      "skins@zentrox.example\r\n"
      "https://zentrox.example/skins/neon\r\n"
      "0 255 200\r\n"
      "0 220 255\r\n"
      "255 90 220\r\n"
      "16 12 48\r\n"
      "120 200 255\r\n"
      "255 255 255\r\n";

  Scheme desert;
  desert.name = "Desert Sun";
  desert.jpeg = true;
  desert.pattern = Pattern::Dunes;
  desert.skyTop = QColor(250, 196, 110);
  desert.skyBottom = QColor(196, 96, 40);
  desert.frame = QColor(70, 36, 14);
  desert.frameLight = QColor(255, 226, 160);
  desert.panel = QColor(60, 28, 8);
  desert.accent = QColor(214, 120, 40);
  desert.glow = QColor(255, 214, 90);
  desert.ink = QColor(255, 240, 210);
  desert.screen = QColor(40, 20, 8);
  desert.description =
      "// Desert Sun - a demo skin of Zentrox Manager\r\n"
      "Zentrox Demo Team\r\n"
      "skins@zentrox.example\r\n"
      "https://zentrox.example/skins/desert\r\n"
      "255 230 160\r\n"
      "255 228 170\r\n"
      "255 150 0\r\n"
      "60 30 10\r\n"
      "255 200 120\r\n"
      "255 255 255\r\n";
  return {neon, desert};
}

QImage NormalPicture(const Scheme& s) {
  // A new QImage has undefined pixels; DrawBackdrop, which runs first, fills all of them.
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  DrawNormal(p, s);
  return image;
}

QImage HighlightPicture(const Scheme& s) {
  QImage image = NormalPicture(s);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Lit pieces lie over the resting ones, each kept within its control.
    const auto lit = [&](const QRect& r, auto draw) {
      p.save();
      p.setClipRect(r);
      draw();
      // The lit piece may have covered part of the outline, which lies on top in the resting
      // picture.
      DrawFrame(p, s);
      p.restore();
    };
    lit(kZto, [&] { DrawRoundButton(p, s, kZto, true, false); });
    lit(kSetup, [&] { DrawRoundButton(p, s, kSetup, true, true); });
    lit(kUp, [&] { DrawArrow(p, s, kUp, true, true); });
    lit(kDown, [&] { DrawArrow(p, s, kDown, false, true); });
    lit(kExit, [&] { DrawExit(p, s, kExit, true); });
    lit(kPerc, [&] { DrawMeter(p, s, true); });
    DrawAboutPicture(p, s);
  }
  // Written pixel by pixel after the painter has ended with its block. The tile starts at x 513,
  // just right of the exit control, which ends at 511, so it covers no lit piece.
  DrawTile(image, s);
  return image;
}

// Stops at the first step that fails, with its reason in `why`; files written before that stay in
// the folder.
bool WriteSkin(const std::string& dir, const Scheme& s, std::string& why) {
  const std::string folder = dir + "/" + s.name + "/";
  if (!zt::platform::CreateDirs(folder)) {
    why = "cannot create " + folder;
    return false;
  }
  const char* ext = s.jpeg ? ".jpg" : ".bmp";
  if (!SavePicture(NormalPicture(s), folder + "main" + ext, s.jpeg, why)) return false;
  if (!SavePicture(HighlightPicture(s), folder + "main_on" + ext, s.jpeg, why)) return false;
  zt::platform::Error error;
  if (zt::platform::WriteWholeFile(folder + "ztman.txt", s.description, &error)) return true;
  why = error.message;
  return false;
}

} // namespace zt::demoskins
